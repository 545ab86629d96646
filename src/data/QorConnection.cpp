/*
 * Only hands the parent on to the dataset layer's connection.
 */
#include "data/QorConnection.h"

namespace data {

QorConnection::QorConnection(QObject* parent) : db::Connection(parent) {}

QorConnection::~QorConnection() = default;

} // namespace data
