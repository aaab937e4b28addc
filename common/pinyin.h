#pragma once
// Score tables are named after their examination: the prefix plus the pinyin
// of the exam name's GB2312 hanzi (期中考试 gives QiZhongKaoShi). The names are
// stored in the sheet register and shared by every workstation, so the
// readings come from one fixed table and must never change.
#include <QChar>
#include <QString>

namespace sa::pinyin {

// The pinyin of one GB2312 hanzi (lower case, "v" for ü, no tone), "" for any
// other character (digits, Latin letters, punctuation, characters outside GB2312).
QString of(QChar hanzi);

// The table-name form of an exam name: each GB2312 hanzi's pinyin with its first
// letter upper-cased, everything else dropped. 期中考试 -> "QiZhongKaoShi".
QString tableNameForm(const QString& examName);

namespace detail {
// The generated table (gb2312_pinyin_table.cpp), by row (lead byte - 0xB0,
// 0..71) and column (trail byte - 0xA1, 0..93); "" outside it or for an empty place.
const char* gb2312Reading(int row, int column);
}  // namespace detail

}  // namespace sa::pinyin
