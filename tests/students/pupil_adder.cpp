// A second workstation for the tests: adds pupils to one class through the
// entry service, on its own connection, as fast as it can.
//   sa_pupil_adder CLASS COUNT NAMEPREFIX
// Exits 0 when every pupil was saved.
#include <QCoreApplication>
#include <cstdio>

#include "app/students/student_entry_service.h"
#include "app/ui/scripted_prompt.h"
#include "tests/support/test_database.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 4) return 2;
  sa::db::Connection db;
  if (!db.open(sa::test::serverParams(QStringLiteral("didododederaz")))) return 3;
  sa::ui::ScriptedPrompt prompt;
  sa::students::PendingPhoto photo;
  int failed = 0;
  for (int i = 1; i <= args[2].toInt(); ++i) {
    sa::students::PupilRecord r;
    r.name = args[3] + QString::number(i);
    r.sex = QStringLiteral("男");
    if (sa::students::addPupil(db, prompt, args[1], r, photo).status != sa::students::SaveOutcome::Status::Saved)
      ++failed;
  }
  std::printf("%d failed\n", failed);
  return failed == 0 ? 0 : 1;
}
