// A connection as the connection set-up sees it, recording what it is given:
// for the configuration tests and fuzz targets.
#pragma once

#include "config/ConnectionTarget.h"

#include <string>
#include <vector>

namespace config::fake {

class FakeConnectionTarget : public ConnectionTarget
{
public:
    std::vector<std::string>& params() override { return m_params; }
    void setLoginPrompt(bool on) override { loginPrompt = on; }
    void setAutoReconnect(bool on) override { autoReconnect = on; }

    bool loginPrompt = true;
    bool autoReconnect = false;
    std::vector<std::string> m_params;
};

} // namespace config::fake
