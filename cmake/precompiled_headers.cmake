# Precompiled headers: Qt's and the standard library's headers are parsed once
# instead of once per source file. Kept to headers many sources include.
# Test executables do without: compiled without optimisation they build faster
# than with a header of this size (see tests/CMakeLists.txt).

set(SA_PCH_CORE
  <QByteArray> <QDate> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject>
  <QRegularExpression> <QString> <QStringList> <QVector>
  <functional> <memory> <optional> <utility> <vector>)

set(SA_PCH_WIDGETS ${SA_PCH_CORE}
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox>
  <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QListWidget> <QMenu> <QPixmap>
  <QPlainTextEdit> <QPointer> <QPushButton> <QTableWidget> <QTimer> <QVBoxLayout> <QWidget>)

# sa_precompiled_headers(target CORE|WIDGETS|APP)
# APP: a library of the application built on sa_core. It has sa_core's flags,
# so it reuses sa_core's header instead of building its own.
function(sa_precompiled_headers target kind)
  if(kind STREQUAL "APP")
    target_precompile_headers(${target} REUSE_FROM sa_core)
  else()
    target_precompile_headers(${target} PRIVATE ${SA_PCH_${kind}})
  endif()
endfunction()
