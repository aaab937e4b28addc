#pragma once
// A Word document (.docx, written with minizip) holding a centred heading and
// one table, as the exports to Word give them. The file appears whole or not
// at all: it is written under a temporary name and renamed over the target.
#include <QString>
#include <QStringList>
#include <QVector>

namespace sa::docx {

// `widths` gives the columns' widths in twentieths of a point; columns
// without one share the page's text width evenly. False on any failure (an
// existing file is then left as it was).
bool writeTableDocx(const QString& path, const QString& title, const QStringList& headers,
                    const QVector<QStringList>& rows, const QVector<int>& widths = {});

}  // namespace sa::docx
