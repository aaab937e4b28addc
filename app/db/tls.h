#pragma once
// Encrypted connections. A connection opened with ConnectionParams::requireTls
// talks TLS or not at all: a server that does not offer TLS is refused.
// Without a CA certificate the session is encrypted but the server's
// certificate is not checked (it protects against listening on the LAN, not
// against a machine posing as the server); with one, the server must show a
// certificate signed by that CA and naming the address connected to.
#include <QString>

namespace sa::db {

// The CA certificate (PEM file) that every TLS connection of this process
// checks the server against; empty (the default) checks nothing. Set once at
// start-up, before the connection is opened.
void setTlsCaFile(const QString& path);
QString tlsCaFile();

// True when the last failure of open() was about TLS: the server offers none,
// its certificate was refused, or the CA file could not be read. The
// connection's lastError() then says which.
bool isTlsFailure(unsigned errorCode);

}  // namespace sa::db
