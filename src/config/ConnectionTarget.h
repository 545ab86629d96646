// The database connection as the connection set-up sees it, so that this layer
// needs neither Qt nor the data layer.
#pragma once

#include <string>
#include <vector>

namespace config {

// What the connection set-up needs of a database connection; the data layer implements it over its
// Connection.
class ConnectionTarget
{
public:
    virtual ~ConnectionTarget() = default;
    virtual std::vector<std::string>&
    params() = 0; // the parameter list: "key=value" lines, in order
    virtual void setLoginPrompt(bool on) = 0;
    virtual void setAutoReconnect(bool on) = 0;
};

} // namespace config
