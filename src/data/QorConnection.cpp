#include "data/QorConnection.h"

namespace data {

QorConnection::QorConnection(QObject* parent) : db::Connection(parent)
{
    // A lost connection is made anew on every engine, whatever the host's
    // automatic reconnection says (which the client library of MySQL
    // alone acts on): a server that restarts while the window stands open
    // must not leave the window without a connection.
    setReopenWhenLost(true);
}

QorConnection::~QorConnection() = default;

} // namespace data
