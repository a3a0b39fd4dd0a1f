#include "Platform/Audio/AudioResampler.h"
#include "Platform/Audio/SoxrLibrary.h"

#include <cmath>

std::unique_ptr<AudioResampler> AudioResampler::create(double inputSampleRate)
{
    if (!(inputSampleRate > 0) || !std::isfinite(inputSampleRate))
        return nullptr;
    const Soxr::Library *soxr = Soxr::library();
    if (!soxr)
        return nullptr;
    std::unique_ptr<AudioResampler> resampler(new AudioResampler);
    resampler->m_lib = soxr;
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr->soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    // Medium quality (20-bit precision, the same filter as "sox rate -m"): far above what the
    // 16-bit recording keeps. One thread: capture callbacks must not fan out.
    const soxr_quality_spec_t quality = soxr->soxr_quality_spec(SOXR_MQ, 0);
    const soxr_runtime_spec_t runtime = soxr->soxr_runtime_spec(1);
    resampler->m_soxr =
        soxr->soxr_create(inputSampleRate, outputRate, 1, &error, &io, &quality, &runtime);
    if (error || !resampler->m_soxr)
        return nullptr;
    resampler->m_inputRate = inputSampleRate;
    resampler->m_ratio = outputRate / inputSampleRate;
    return resampler;
}

AudioResampler::~AudioResampler()
{
    if (m_soxr)
        m_lib->soxr_delete(m_soxr);
}

std::vector<float> AudioResampler::resample(const float *input, size_t count)
{
    if (count == 0 || !input)
        return {};
    const size_t capacity = size_t(std::floor(double(count) * m_ratio)) + 16;
    std::vector<float> output(capacity);
    size_t used = 0;
    size_t produced = 0;
    // End of stream is never signalled: what the filter holds back comes out with the next block.
    if (m_lib->soxr_process(m_soxr, input, count, &used, output.data(), capacity, &produced) !=
        nullptr)
        return {};
    output.resize(produced);
    return output;
}
