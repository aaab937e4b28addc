/*
 * Reads and writes the comment table (评语表) through db_, building each statement by string
 * formatting with values wrapped in db_.quoted. Each failing write tells the user through prompt_
 * and then returns false or nullopt. Phrases and samples share the one table. A phrase is a row
 * whose Sort is "分类<k>" and whose text is in Content. A sample is a row whose Sort is a sample
 * kind and whose text is in Sample. rows() serves both kinds by choosing the column. Length limits
 * are counted in GBK bytes, and randomComment is assembled from phrases().
 */
#include "app/exams/phrase_library_service.h"

#include <algorithm>

#include "app/ui/storable_text.h"
#include "common/gbk.h"

namespace sa::exams {

namespace {

// The limit handed to checkStorable for samples; phrases are limited by kPhraseBytes instead,
// checked before checkStorable runs.
constexpr int kSampleLength = 1000;  // 评语表.Sample, characters
// Put only in front of the first phrase that randomComment appends.
const QString kIndent = QStringLiteral("    ");

}  // namespace

const QStringList& phraseLibraries() {
  static const QStringList l = {QStringLiteral("小学评语库"), QStringLiteral("中学评语库")};
  return l;
}

// No range check: 3 gives "分类3", and 0 would give "分类0".
QString categorySort(int category) { return QStringLiteral("分类%1").arg(category); }

QString categoryCaption(int category) {
  static const QStringList c = {QStringLiteral("总体印象"), QStringLiteral("学习情况"), QStringLiteral("学习态度"),
                                QStringLiteral("集体精神"), QStringLiteral("个人品德"), QStringLiteral("文体特长"),
                                QStringLiteral("鼓励希望")};
  // A value outside 1..7 (0, 8, negative) yields an empty string instead of failing; category 1
  // reads index 0.
  return category >= 1 && category <= c.size() ? c[category - 1] : QString();
}

const QStringList& sampleKinds() {
  static const QStringList k = {QStringLiteral("优等生评语范例"), QStringLiteral("中等生评语范例"),
                                QStringLiteral("后进生评语范例")};
  return k;
}

QString newPhrasePlaceholder() { return QStringLiteral("------新评语词条的内容(最多100个字符或50个汉字)------"); }

QString phraseLimitMessage() { return QStringLiteral("每条评语的内容不超过100个字符或50个汉字且不能为空！"); }

// Counts the bytes of the GBK encoding: an ASCII letter is 1 byte and a Chinese character 2, so
// 100 bytes is 100 letters or 50 Chinese characters.
int gbkBytes(const QString& text) { return int(gbk::encode(text).size()); }

QString cutToBytes(const QString& text, int maxBytes) {
  QString out = text;
  // Re-encodes the whole text on every pass and drops one character at a time; e.g. "ab中文" with
  // maxBytes 4 is 6 bytes, loses "文" and stops at "ab中" (4 bytes). A maxBytes of 0 or less ends
  // with an empty string.
  while (!out.isEmpty() && gbkBytes(out) > maxBytes) {
    // A character outside the basic plane is two QChars: drop both.
    const bool pair = out.size() >= 2 && out.back().isLowSurrogate() && out[out.size() - 2].isHighSurrogate();
    out.chop(pair ? 2 : 1);
  }
  return out;
}

std::optional<QVector<LibraryRow>> PhraseLibraryService::rows(const QString& library, const QString& sort,
                                                              const QString& column) {
  // `column` is spliced in unquoted, so it must be a column name; the callers pass only "Content"
  // or "Sample". Library and sort are quoted values.
  db::Result r = db_.query(QStringLiteral("select ID,%1 from 评语表 where Type=%2 and Sort=%3 order by ID;")
                               .arg(column, db_.quoted(library), db_.quoted(sort)));
  // A failed query gives nullopt, kept apart from an empty list of rows.
  if (!r) return std::nullopt;
  QVector<LibraryRow> out;
  while (r.next()) out.push_back({r.value(0).toInt(), r.value(1)});
  return out;
}

std::optional<QVector<LibraryRow>> PhraseLibraryService::phrases(const QString& library, int category) {
  return rows(library, categorySort(category), QStringLiteral("Content"));
}

std::optional<LibraryRow> PhraseLibraryService::addPhrase(const QString& library, int category) {
  // A new phrase starts as the placeholder with an empty Sample; the returned row carries that
  // text so the caller can show it without reading again.
  const QString text = newPhrasePlaceholder();
  if (!db_.execute(QStringLiteral("insert into 评语表 (Type,Sort,Content,Sample) values (%1,%2,%3,'');")
                       .arg(db_.quoted(library), db_.quoted(categorySort(category)), db_.quoted(text)))) {
    prompt_.message(QStringLiteral("添加新的评语词条失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return std::nullopt;
  }
  // The ID comes from the server's insert, so it is known without a second query.
  return LibraryRow{int(db_.lastInsertId()), text};
}

bool PhraseLibraryService::changePhrase(int id, const QString& text) {
  // Checks run in order: blank or over kPhraseBytes first, then checkStorable, then the update.
  // Whitespace-only text is refused, yet accepted text is stored untrimmed.
  if (text.trimmed().isEmpty() || gbkBytes(text) > kPhraseBytes) {
    prompt_.message(phraseLimitMessage());
    return false;
  }
  if (!ui::checkStorable(prompt_, {{QStringLiteral("评语词条"), text}})) return false;
  // An update that touches no row also counts as failure, as when the ID no longer exists.
  if (!db_.execute(QStringLiteral("update 评语表 set Content=%1 where ID=%2").arg(db_.quoted(text), QString::number(id))) ||
      db_.affectedRows() != 1) {
    prompt_.message(QStringLiteral("修改评语词条失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  return true;
}

bool PhraseLibraryService::deletePhrase(std::optional<int> id) {
  // An empty id means nothing is chosen: only a hint, no question and no query.
  if (!id) {
    prompt_.message(QStringLiteral("    请选择要删除的评语词条！    "), QStringLiteral("提示"));
    return false;
  }
  // Cancel returns false before the database is touched.
  if (!prompt_.askOkCancel(QStringLiteral("您确定要删除当前选择的评语词条吗？    "), QStringLiteral("询问"),
                           ui::Icon::Question))
    return false;
  // Deletes by ID alone; deleteSample also filters by library.
  if (!db_.execute(QStringLiteral("delete from 评语表 where ID=%1;").arg(*id))) {
    prompt_.message(QStringLiteral("操作失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  return true;
}

std::optional<QVector<LibraryRow>> PhraseLibraryService::samples(const QString& library, const QString& kind) {
  return rows(library, kind, QStringLiteral("Sample"));
}

std::optional<QString> PhraseLibraryService::sampleText(int id) {
  // Reads only the Sample column; nullopt both when the query fails and when no row has this ID.
  db::Result r = db_.query(QStringLiteral("select Sample from 评语表 where ID=%1;").arg(id));
  if (!r || r.rowCount() == 0) return std::nullopt;
  return r.value(0);
}

bool PhraseLibraryService::sampleStorable(const QString& text) {
  // Callers trim first, so whitespace-only text arrives here empty.
  if (text.isEmpty()) {
    prompt_.message(QStringLiteral("评语范例不能为空！"), QStringLiteral("提示"));
    return false;
  }
  return ui::checkStorable(prompt_, {{QStringLiteral("评语范例"), text, kSampleLength}});
}

std::optional<int> PhraseLibraryService::addSample(const QString& library, const QString& kind, const QString& text) {
  // The trimmed text is both what is checked and what is stored.
  const QString sample = text.trimmed();
  if (!sampleStorable(sample)) return std::nullopt;
  if (!db_.execute(QStringLiteral("insert into 评语表 (Type,Sort,Content,Sample) values (%1,%2,'',%3);")
                       .arg(db_.quoted(library), db_.quoted(kind), db_.quoted(sample)))) {
    prompt_.message(QStringLiteral("添加评语范例失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return std::nullopt;
  }
  return int(db_.lastInsertId());
}

bool PhraseLibraryService::changeSample(int id, const QString& text) {
  const QString sample = text.trimmed();
  if (!sampleStorable(sample)) return false;
  // As with phrases, a zero-row update is reported as failure.
  if (!db_.execute(QStringLiteral("update 评语表 set Sample=%1 where ID=%2").arg(db_.quoted(sample), QString::number(id))) ||
      db_.affectedRows() != 1) {
    prompt_.message(QStringLiteral("修改评语范例失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  return true;
}

bool PhraseLibraryService::deleteSample(std::optional<int> id, const QString& library) {
  if (!id) {
    prompt_.message(QStringLiteral("    请选择要删除的评语范例！    "), QStringLiteral("提示"));
    return false;
  }
  if (!prompt_.askOkCancel(QStringLiteral("您确定要删除当前选择的评语范例吗？    "), QStringLiteral("询问"),
                           ui::Icon::Question))
    return false;
  // The library filter means an ID from the other library deletes nothing. Only the execute result
  // is checked, so a zero-row delete still returns true.
  if (!db_.execute(QStringLiteral("delete from 评语表 where ID=%1 and Type=%2;").arg(*id).arg(db_.quoted(library)))) {
    prompt_.message(QStringLiteral("操作失败！"), QStringLiteral("错误"), ui::Icon::Error);
    return false;
  }
  return true;
}

std::optional<QString> PhraseLibraryService::randomComment(const QString& library, const std::function<int(int)>& pick) {
  QString out;
  // Each category is a separate query. One failed query abandons the whole comment with nullopt,
  // and an empty category is skipped without calling pick.
  for (int k = 1; k <= kPhraseCategories; ++k) {
    const auto list = phrases(library, k);
    if (!list) return std::nullopt;
    if (list->isEmpty()) continue;
    const int i = pick(int(list->size()));
    // The clamp keeps a stray pick inside the list: pick(5) returning 7 uses index 4. Phrases are
    // joined with no separator.
    out += (out.isEmpty() ? kIndent : QString()) + list->at(std::clamp(i, 0, int(list->size()) - 1)).text;
  }
  return out;
}

}  // namespace sa::exams
