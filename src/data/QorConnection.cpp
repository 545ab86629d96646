#include "data/QorConnection.h"

QorConnection::QorConnection(QObject* parent) : db::Connection(parent) {}

QorConnection::~QorConnection() = default;
