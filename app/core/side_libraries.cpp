/*
 * Calls one exported function from a library found beside the executable. Both entry points check
 * that the file exists at the state's local path, load it with QLibrary, resolve a GBK-encoded
 * export name, and report failure through the prompt by returning Missing or Unusable.
 * callSideFunction passes four values from the state plus up to two extra texts, and picks a
 * function-pointer type by argument count. callScreenCapture first stores the window title in
 * Users.dat, then calls a function that takes no arguments. The optional beforeCall runs only
 * after the function has resolved, just before the call.
 */
#include "app/core/side_libraries.h"

#include <QFileInfo>
#include <QLibrary>
#include <functional>
#include <vector>

#include "common/gbk.h"
#include "common/ini_file.h"

namespace sa::core {

namespace {

// Title shared by the Windows missing-file message and every unusable-file message.
const QString kMissingTitle = QStringLiteral("缺少文件");

using Fn4 = void (*)(const char*, const char*, const char*, const char*);
using Fn5 = void (*)(const char*, const char*, const char*, const char*, const char*);
using Fn6 = void (*)(const char*, const char*, const char*, const char*, const char*, const char*);
using Fn0 = void (*)();

// Resolves an exported name, which the libraries spell in GBK.
QFunctionPointer resolve(QLibrary& lib, const QString& function) {
  // The encoded array is a temporary that lives to the end of this full expression, so its
  // constData stays valid for the whole resolve call.
  return lib.resolve(gbk::encode(function).constData());
}

// The side libraries are Windows libraries: elsewhere the user is told, in
// plain words, that the function is not installed, not which file is missing.
void tellMissing(ui::Prompt& prompt, const QString& function, const QString& windowsText) {
#ifdef Q_OS_WIN
  Q_UNUSED(function);
  prompt.message(windowsText, kMissingTitle, ui::Icon::Error);
#else
  Q_UNUSED(windowsText);
  prompt.message(QStringLiteral("本机没有安装“") + function + QStringLiteral("”功能，不能使用。"),
                 QStringLiteral("提示"), ui::Icon::Information);
#endif
}

void tellUnusable(ui::Prompt& prompt, const QString& library) {
  prompt.message(QStringLiteral("文件") + library + QStringLiteral("无法加载，不能使用。"), kMissingTitle,
                 ui::Icon::Error);
}

}  // namespace

bool sideLibraryPresent(const AppState& state, const QString& library) {
  return QFileInfo::exists(state.localPath(library));
}

SideCall callSideFunction(const AppState& state, ui::Prompt& prompt, const SideFunction& function,
                          const QStringList& extra, const std::function<void()>& beforeCall) {
  // Existence is checked before loading, so a missing file gets its own message and Missing
  // instead of the generic Unusable.
  if (!sideLibraryPresent(state, function.library)) {
    tellMissing(prompt, function.operation,
                QStringLiteral("文件") + function.library + QStringLiteral("不存在，不能使用。"));
    return SideCall::Missing;
  }
  QLibrary lib(state.localPath(function.library));
  // A failed load and a missing export both leave fn null, so both end as Unusable.
  QFunctionPointer fn = lib.load() ? resolve(lib, function.function) : nullptr;
  // No signature with more than six arguments is declared, so three or more extra texts are
  // refused as unusable instead of being called.
  if (!fn || extra.size() > 2) {
    tellUnusable(prompt, function.library);
    return SideCall::Unusable;
  }
  // The order is positional for the export: server, password, user, school. The byte arrays stay
  // alive in args until the call returns, so the pointers passed stay valid.
  std::vector<QByteArray> args = {gbk::encode(state.serverAddress), gbk::encode(state.mysqlPassword),
                                  gbk::encode(state.mysqlUser), gbk::encode(state.schoolName)};
  for (const QString& e : extra) args.push_back(gbk::encode(e));
  if (beforeCall) beforeCall();
  // Because extra has at most two entries, the size is 4, 5 or 6. For example, one extra text
  // gives 5 and the Fn5 cast, and default covers 6.
  switch (args.size()) {
    case 4: reinterpret_cast<Fn4>(fn)(args[0].constData(), args[1].constData(), args[2].constData(),
                                      args[3].constData());
      break;
    case 5: reinterpret_cast<Fn5>(fn)(args[0].constData(), args[1].constData(), args[2].constData(),
                                      args[3].constData(), args[4].constData());
      break;
    default: reinterpret_cast<Fn6>(fn)(args[0].constData(), args[1].constData(), args[2].constData(),
                                       args[3].constData(), args[4].constData(), args[5].constData());
      break;
  }
  return SideCall::Called;
}

SideCall callScreenCapture(const AppState& state, ui::Prompt& prompt, const QString& windowTitle,
                           const std::function<void()>& beforeCall) {
  const QString library = QStringLiteral("PicPicking.dll");
  if (!sideLibraryPresent(state, library)) {
    tellMissing(prompt, QStringLiteral("屏幕截图"), QStringLiteral("支持文件PicPicking.dll不存在。"));
    return SideCall::Missing;
  }
  QLibrary lib(state.localPath(library));
  QFunctionPointer fn = lib.load() ? resolve(lib, QStringLiteral("屏幕截图命令")) : nullptr;
  if (!fn) {
    tellUnusable(prompt, library);
    return SideCall::Unusable;
  }
  // The title reaches Users.dat before beforeCall and the call, the only data this code hands to
  // the no-argument function.
  IniFile(state.usersDatPath()).write(QStringLiteral("Windows"), QStringLiteral("PicWindow"), windowTitle);
  if (beforeCall) beforeCall();
  reinterpret_cast<Fn0>(fn)();
  return SideCall::Called;
}

}  // namespace sa::core
