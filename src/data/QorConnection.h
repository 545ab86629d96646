// The data module's connection: our dataset layer's connection, seen by the
// connection set-up of the configuration layer as a ConnectionTarget (the
// ordered "key=value" list, the login prompt and automatic reconnection).
#pragma once

#include "config/ConnectionTarget.h"
#include "db/Connection.h"

namespace data {

class QorConnection : public db::Connection, public config::ConnectionTarget
{
    Q_OBJECT
public:
    explicit QorConnection(QObject* parent = nullptr);
    ~QorConnection() override;

    std::vector<std::string>& params() override { return db::Connection::params(); }
    const std::vector<std::string>& params() const { return db::Connection::params(); }
    void setLoginPrompt(bool on) override { db::Connection::setLoginPrompt(on); }
    void setAutoReconnect(bool on) override { db::Connection::setAutoReconnect(on); }
};

} // namespace data
