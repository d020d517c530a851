#pragma once

#include <rapidjson/document.h>

// Everything that writes and reads itself as part of the project JSON.
// Objects are never destroyed through this interface, hence the protected
// non-virtual destructor.
class Serializable {
public:
    virtual rapidjson::Document serialize() = 0;
    virtual void deserialize(const rapidjson::Value& value) = 0;

protected:
    Serializable() = default;
    Serializable(const Serializable&) = default;
    Serializable& operator=(const Serializable&) = default;
    ~Serializable() = default;
};
