/*
 * Rethrows a stored exception so that its type picks the text; the first matching handler wins, so
 * the specific types stand before std::exception.
 */
#include "Recorder/RecorderErrors.h"

#include "API/APIError.h"

namespace RecorderErrors {

QString message(const std::exception_ptr &error)
{
    try {
        // The pointer must not be null: std::rethrow_exception requires a real exception.
        std::rethrow_exception(error);
    } catch (const APIError &) {
        return describeFailure(error).message;
    } catch (const TransportError &e) {
        return e.message;
    } catch (const FileError &e) {
        return e.message;
    } catch (const RecordingFailure &e) {
        return e.error.description();
    } catch (const MergedReviewRedirectError &) {
        return MergedReviewRedirectError::description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("The recording failed for an unknown reason.");
}

} // namespace RecorderErrors
