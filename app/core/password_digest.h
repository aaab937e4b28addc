#pragma once
// The digest stored in users.PassWord: SHA-1 of UPPER(name) ":" UPPER(password)
// over the GBK bytes, as 40 lower-case hexadecimal digits. It is computed here
// so that a typed password never travels inside a statement (where the
// server's logs, SHOW PROCESSLIST and the network could read it); only the
// digest is sent. Digests already stored by the server's own SHA1() keep
// matching.
#include <QByteArray>
#include <QString>

namespace sa::core {

// UPPER() of MariaDB's gbk character set applied to GBK bytes: a-z, the
// full-width letters, the small Roman numerals, and the Greek and Cyrillic
// letters of GBK become their capitals; every other character (Chinese,
// pinyin letters with tone marks, symbols) stays as it is.
QByteArray gbkUpper(const QByteArray& gbk);

// SHA1(CONCAT(UPPER(name),':',UPPER(password))) as the server computes it on
// a gbk connection. Characters GBK cannot hold count as "?", as they did when
// the text travelled to the server.
QString passwordDigest(const QString& name, const QString& password);

}  // namespace sa::core
