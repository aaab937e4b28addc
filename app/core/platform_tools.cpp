/*
 * Finds desktop tools and a sound player on the search path and starts them detached or as a child
 * QProcess. toolCandidates orders program names, findProgram takes the first that exists, and the
 * start helpers tell the user through the Prompt when none does. BackgroundMusic picks one player
 * at construction and keeps at most one QProcess, replacing it on each start.
 */
#include "app/core/platform_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <cmath>

namespace sa::core {

namespace {

// A program that is found but fails to start gets the same message as one that is missing.
void startTool(const QStringList& candidates, const QString& missing, ui::Prompt& prompt) {
  const QString program = findProgram(candidates);
  if (program.isEmpty() || !QProcess::startDetached(program, {}))
    prompt.message(missing, QStringLiteral("提示"));
}

// Players that loop by themselves, with the arguments that make them do so
// quietly and without a window.
struct Player {
  const char* name;
  QStringList loopArgs;
};

// The order is the preference: the constructor keeps the first one found, so mpv wins over ffplay
// when both exist.
const QList<Player>& players() {
  static const QList<Player> list = {
      {"mpv", {QStringLiteral("--no-video"), QStringLiteral("--loop-file=inf"), QStringLiteral("--really-quiet")}},
      {"ffplay", {QStringLiteral("-nodisp"), QStringLiteral("-loglevel"), QStringLiteral("quiet"),
                  QStringLiteral("-loop"), QStringLiteral("0")}},
      {"cvlc", {QStringLiteral("--quiet"), QStringLiteral("--loop")}},
      {"mplayer", {QStringLiteral("-really-quiet"), QStringLiteral("-loop"), QStringLiteral("0")}},
      // These play once; the music restarts them.
      {"paplay", {}},
      {"aplay", {QStringLiteral("-q")}},
  };
  return list;
}

// Little-endian, low byte first, as the WAV header and 16-bit samples require.
void appendLe16(QByteArray& out, quint16 v) {
  out.append(char(v & 0xff));
  out.append(char(v >> 8));
}
void appendLe32(QByteArray& out, quint32 v) {
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xff));
}

}  // namespace

QString findProgram(const QStringList& candidates) {
  for (const QString& name : candidates) {
    const QString path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty()) return path;
  }
  return {};
}

QStringList toolCandidates(Tool tool, const QString& desktop) {
  struct Own {
    const char* desktop;  // as XDG_CURRENT_DESKTOP names it
    const char* editor;
    const char* calculator;
  };
  static const Own own[] = {
      {"GNOME", "gnome-text-editor", "gnome-calculator"}, {"KDE", "kate", "kcalc"},
      {"XFCE", "mousepad", "galculator"},                 {"MATE", "pluma", "mate-calc"},
      {"X-Cinnamon", "xed", "gnome-calculator"},          {"LXQt", "featherpad", "qalculate-qt"},
      {"UKUI", "pluma", "kylin-calculator"},              {"Deepin", "deepin-editor", "deepin-calculator"},
  };
  QStringList list;
#ifdef Q_OS_WIN
  list << (tool == Tool::TextEditor ? QStringLiteral("notepad") : QStringLiteral("calc"));
#endif
  // The desktop the user works in names its own tools first.
  for (const QString& d : desktop.split(QLatin1Char(':'), Qt::SkipEmptyParts))
    for (const Own& o : own)
      if (d.compare(QLatin1String(o.desktop), Qt::CaseInsensitive) == 0)
        list << QString::fromLatin1(tool == Tool::TextEditor ? o.editor : o.calculator);
  // Desktop matches are case-insensitive; on Linux, for "ubuntu:GNOME" and a text editor the list
  // starts gnome-text-editor, gedit, deepin-editor, since the second gnome-text-editor is skipped
  // below.
  const QStringList others =
      tool == Tool::TextEditor
          ? QStringList{QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("deepin-editor"),
                        QStringLiteral("pluma"), QStringLiteral("mousepad"), QStringLiteral("kate"),
                        QStringLiteral("kwrite"), QStringLiteral("xed"), QStringLiteral("featherpad"),
                        QStringLiteral("leafpad")}
          // xcalc last: an English calculator of the bare X11 tools.
          : QStringList{QStringLiteral("gnome-calculator"), QStringLiteral("deepin-calculator"),
                        QStringLiteral("kylin-calculator"), QStringLiteral("kcalc"), QStringLiteral("mate-calc"),
                        QStringLiteral("galculator"), QStringLiteral("qalculate-qt"),
                        QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
  for (const QString& o : others)
    if (!list.contains(o)) list << o;
  return list;
}

void startNotepad(ui::Prompt& prompt) {
  const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
  const QString program = findProgram(toolCandidates(Tool::TextEditor, desktop));
  if (!program.isEmpty() && QProcess::startDetached(program, {})) return;
  // No editor we know: the desktop opens a new empty text file with the editor
  // it has chosen for text.
  const QString opener = findProgram({QStringLiteral("xdg-open")});
  if (!opener.isEmpty()) {
    const QString file = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                             .filePath(QStringLiteral("记事本.txt"));
    QFile f(file);
    // An existing file is reused as it is and only a missing one is created empty; the file is
    // closed when f goes out of scope.
    if ((f.exists() || f.open(QIODevice::WriteOnly)) && QProcess::startDetached(opener, {file})) return;
  }
  prompt.message(QStringLiteral("本机没有找到记事本程序。"), QStringLiteral("提示"));
}

void startCalculator(ui::Prompt& prompt) {
  startTool(toolCandidates(Tool::Calculator, qEnvironmentVariable("XDG_CURRENT_DESKTOP")),
            QStringLiteral("本机没有找到计算器程序。"), prompt);
}

// player_ stays empty when none of the players is found, which makes available() false and every
// play call return false.
BackgroundMusic::BackgroundMusic(QObject* parent) : QObject(parent) {
  for (const Player& p : players()) {
    player_ = QStandardPaths::findExecutable(QString::fromUtf8(p.name));
    if (!player_.isEmpty()) break;
  }
}

BackgroundMusic::~BackgroundMusic() { stop(); }

QByteArray BackgroundMusic::tuneWave(int tune) {
  // Two short school-bell melodies, as notes of a pentatonic scale.
  static const double scale[] = {261.63, 293.66, 329.63, 392.00, 440.00, 523.25, 587.33, 659.25};
  static const int tuneOne[] = {0, 2, 4, 5, 4, 2, 3, 4, 2, 1, 0, 1, 2, 4, 3, 2};
  static const int tuneTwo[] = {4, 5, 7, 5, 4, 3, 2, 3, 4, 2, 0, 2, 3, 4, 5, 4};
  const int* notes = tune == 2 ? tuneTwo : tuneOne;
  constexpr int kRate = 22050;
  // Each note lasts a third of a second, 7350 samples, so the 16 notes make 117600 samples or
  // 235200 bytes of 16-bit mono data.
  constexpr int kNoteSamples = kRate / 3;
  QByteArray pcm;
  pcm.reserve(16 * kNoteSamples * 2);
  for (int n = 0; n < 16; ++n) {
    const double f = scale[notes[n]];
    for (int i = 0; i < kNoteSamples; ++i) {
      const double t = double(i) / kRate;
      // A 200 sample linear attack, about 9 ms, avoids a click, and the exponential decay brings
      // each note to about 37% by its end.
      const double envelope = std::exp(-3.0 * t) * (i < 200 ? i / 200.0 : 1.0);
      const double v = envelope * (0.6 * std::sin(2 * M_PI * f * t) + 0.2 * std::sin(4 * M_PI * f * t));
      // The fundamental and its octave peak at 0.8, so samples stay within about ±9600 and never
      // clip.
      appendLe16(pcm, quint16(qint16(v * 12000)));
    }
  }
  // The 44-byte header: the RIFF size is the file size minus 8 (36 + data), and byte rate 44100
  // and block align 2 follow from 22050 Hz, one channel and 16 bits.
  QByteArray wav("RIFF");
  appendLe32(wav, quint32(36 + pcm.size()));
  wav.append("WAVEfmt ");
  appendLe32(wav, 16);
  appendLe16(wav, 1);  // PCM
  appendLe16(wav, 1);  // mono
  appendLe32(wav, kRate);
  appendLe32(wav, kRate * 2);
  appendLe16(wav, 2);
  appendLe16(wav, 16);
  wav.append("data");
  appendLe32(wav, quint32(pcm.size()));
  wav.append(pcm);
  return wav;
}

bool BackgroundMusic::playTune(int tune) {
  if (!available()) return false;
  // Any tune other than 2 is written to sa-tune1.wav and played as tune one; the file is rewritten
  // on every call and closed before the player opens it.
  const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                           .filePath(QStringLiteral("sa-tune%1.wav").arg(tune == 2 ? 2 : 1));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(tuneWave(tune)) < 0) return false;
  f.close();
  return start(path);
}

bool BackgroundMusic::playFile(const QString& path) {
  if (!available() || !QFileInfo::exists(path)) return false;
  return start(path);
}

QStringList BackgroundMusic::argumentsFor(const QString& path) const {
  const QString base = QFileInfo(player_).baseName();
  for (const Player& p : players())
    if (base == QString::fromUtf8(p.name)) return p.loopArgs + QStringList{path};
  // Names are compared by base name, so a player set as /usr/bin/mpv still gets mpv's looping
  // arguments; an unknown program gets only the path.
  return {path};
}

bool BackgroundMusic::start(const QString& path) {
  stop();
  const QString base = QFileInfo(player_).baseName();
  // paplay and aplay have no loop option, so their clean exits trigger a restart in the finished
  // handler.
  restartOnFinish_ = base == QStringLiteral("paplay") || base == QStringLiteral("aplay");
  path_ = path;
  process_ = new QProcess(this);
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_->setStandardOutputFile(QProcess::nullDevice());
  connect(process_, &QProcess::finished, this, [this](int code) {
    // Players that play once are started again; one that failed is not.
    if (restartOnFinish_ && code == 0 && process_) process_->start(player_, argumentsFor(path_));
  });
  process_->start(player_, argumentsFor(path));
  // Blocks for up to three seconds; a player that does not start is torn down so playing() reports
  // false.
  if (!process_->waitForStarted(3000)) {
    stop();
    return false;
  }
  return true;
}

void BackgroundMusic::stop() {
  if (!process_) return;
  QProcess* p = process_;
  // process_ is cleared and the signals disconnected before kill, so the finished handler cannot
  // restart the dying player; the object is freed later through deleteLater.
  process_ = nullptr;
  p->disconnect(this);
  p->kill();
  p->waitForFinished(1000);
  p->deleteLater();
}

bool BackgroundMusic::playing() const { return process_ && process_->state() != QProcess::NotRunning; }

}  // namespace sa::core
