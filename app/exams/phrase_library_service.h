#pragma once
// The comment library (评语表): short phrases in seven categories and whole
// sample comments of three kinds, each in a primary and a secondary library.
// New rows take their ID from the server (AUTO_INCREMENT), so two
// workstations adding at once never collide.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include "app/db/connection.h"
#include "app/ui/prompt.h"

namespace sa::exams {

const QStringList& phraseLibraries();  // 小学评语库, 中学评语库
inline constexpr int kPhraseCategories = 7;
QString categorySort(int category);     // 1..7 -> 分类<k>
QString categoryCaption(int category);  // 1..7 -> 总体印象 ...
const QStringList& sampleKinds();       // 优等生评语范例, 中等生评语范例, 后进生评语范例

// Limits in GBK bytes.
inline constexpr int kPhraseBytes = 100;
inline constexpr int kSamplePreviewBytes = 70;
// The text a new phrase starts with.
QString newPhrasePlaceholder();
// The refusal of an empty or too long phrase.
QString phraseLimitMessage();

// Cuts `text` to at most `maxBytes` GBK bytes by dropping whole characters
// from its end, so a Chinese character is never split.
QString cutToBytes(const QString& text, int maxBytes);
int gbkBytes(const QString& text);

struct LibraryRow {
  int id = 0;
  QString text;  // Content of a phrase, Sample of a sample
};

class PhraseLibraryService {
 public:
  PhraseLibraryService(db::Connection& db, ui::Prompt& prompt) : db_(db), prompt_(prompt) {}

  // The phrases of a library and category (1..7) in ID order; nullopt on failure.
  std::optional<QVector<LibraryRow>> phrases(const QString& library, int category);
  // A new placeholder phrase; nullopt (after "添加新的评语词条失败！") on failure.
  std::optional<LibraryRow> addPhrase(const QString& library, int category);
  // Stores an edited phrase; false (after the message) when it is empty, too
  // long, not storable or the update fails.
  bool changePhrase(int id, const QString& text);
  // Asks, then deletes; `id` empty when no phrase is chosen. True when deleted.
  bool deletePhrase(std::optional<int> id);

  // The samples of a library and kind in ID order.
  std::optional<QVector<LibraryRow>> samples(const QString& library, const QString& kind);
  std::optional<QString> sampleText(int id);
  // The new sample's ID; nullopt after a message.
  std::optional<int> addSample(const QString& library, const QString& kind, const QString& text);
  bool changeSample(int id, const QString& text);
  bool deleteSample(std::optional<int> id, const QString& library);

  // One random phrase of each category 1..7 that has any, appended in order,
  // the first indented by four spaces. `pick(n)` returns 0..n-1.
  std::optional<QString> randomComment(const QString& library, const std::function<int(int)>& pick);

 private:
  std::optional<QVector<LibraryRow>> rows(const QString& library, const QString& sort, const QString& column);
  bool sampleStorable(const QString& text);

  db::Connection& db_;
  ui::Prompt& prompt_;
};

}  // namespace sa::exams
