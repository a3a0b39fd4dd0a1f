#include "API/Models/Person.h"

#include "API/Models/JsonDecode.h"

#include "API/Models/ModelHash.h"

using namespace Qt::Literals::StringLiterals;

QString Person::displayName() const
{
    const QString joined = ModelText::joinNames(firstName, lastName);
    if (!joined.isEmpty())
        return joined;
    return email.value_or(u"Unknown"_s);
}

Person Person::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "person");
    Person p;
    p.id = Json::optionalString(o, "id"_L1);
    p.firstName = Json::optionalString(o, "firstName"_L1);
    p.lastName = Json::optionalString(o, "lastName"_L1);
    p.email = Json::optionalString(o, "email"_L1);
    p.pictureUrl = Json::optionalString(o, "pictureUrl"_L1);
    return p;
}

Person Person::fromRecordingUserJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "recording user");
    Person p;
    p.id = Json::optionalString(o, "id"_L1);
    p.firstName = Json::optionalString(o, "first_name"_L1);
    p.lastName = Json::optionalString(o, "last_name"_L1);
    p.email = Json::optionalString(o, "email"_L1);
    p.pictureUrl = Json::optionalString(o, "picture_url"_L1);
    return p;
}

size_t qHash(const Person &p, size_t seed)
{
    return ModelHash::multi(seed, p.id, p.firstName, p.lastName, p.email, p.pictureUrl);
}
