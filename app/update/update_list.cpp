/*
 * Checks downloaded bytes against the update list's format and splits them into four fields. Also
 * compares versions as decimal numbers and builds the default list address from a host. No call
 * keeps state.
 */
#include "app/update/update_list.h"

#include <QRegularExpression>
#include <QUrl>

#include "common/gbk.h"

namespace sa::update {

std::optional<UpdateList> parseUpdateList(const QByteArray& bytes) {
  if (bytes.size() > kMaxListBytes || bytes.startsWith("<html>")) return std::nullopt;
  QStringList lines = gbk::decode(bytes).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.constLast().isEmpty() && bytes.endsWith("\r\n")) lines.removeLast();
  if (lines.size() != 4) return std::nullopt;

  static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d+)?$"));
  if (!number.match(lines[0]).hasMatch()) return std::nullopt;
  const QUrl url(lines[3]);
  const QString scheme = url.scheme();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return std::nullopt;
  return UpdateList{lines[0], lines[1], lines[2], lines[3]};
}

bool isNewerVersion(const QString& listed, const QString& own) {
  bool ok1 = false, ok2 = false;
  const double a = listed.toDouble(&ok1);
  const double b = own.toDouble(&ok2);
  // A string that is not a number gives false. "2.10" against "2.9" reads as 2.1 below 2.9, so it
  // is not newer.
  return ok1 && ok2 && a - b > 0.0000001;
}

QString builtInListAddress(const QString& serverHost) {
  return QStringLiteral("http://") + serverHost + QStringLiteral("/didododederaz/Mup.txt");
}

}  // namespace sa::update
