#pragma once
// The update list a school publishes: four GBK lines (version, description,
// number of files, archive address), read with the bounds of a start-up check.
#include <QByteArray>
#include <QString>
#include <optional>

namespace sa::update {

// A list larger than this is not a list.
inline constexpr qsizetype kMaxListBytes = 64 * 1024;

struct UpdateList {
  QString version;      // line 1, as it stands
  QString description;  // line 2
  QString fileCount;    // line 3
  QString zipAddress;   // line 4
};

// Nothing when the bytes are not a valid list: an HTML page ("<html>" at the
// start), not exactly four pieces between "\r\n" (a final "\r\n" adds none),
// a line 1 that is not a decimal number or a line 4 that is not an http or
// https address.
std::optional<UpdateList> parseUpdateList(const QByteArray& bytes);

// True when `listed` is newer than `own` by more than 0.0000001, both read as
// decimal numbers.
bool isNewerVersion(const QString& listed, const QString& own);

// The list a super administrator's check reads, on the database server's host.
QString builtInListAddress(const QString& serverHost);

}  // namespace sa::update
