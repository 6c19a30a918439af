#include "ui/path_bytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace quorvel::ui {

// Windows gives programs their arguments and names as UTF-16, which a QString keeps whole.
#ifdef Q_OS_WIN

std::vector<std::string> FileArguments(int, char*[], const QStringList& positional) {
  std::vector<std::string> files;
  for (const QString& file : positional)
    files.push_back(file.toUtf8().toStdString());
  return files;
}

std::string LocalFilePath(const QUrl& url) {
  return url.toLocalFile().toUtf8().toStdString();
}

// With Windows' own separator, which the caption and the messages show as Windows users write
// paths; Qt's file dialog and QFileInfo give '/'.
std::string WholePath(const std::string& path) {
  return QDir::toNativeSeparators(QFileInfo(QString::fromUtf8(path)).absoluteFilePath())
      .toUtf8()
      .toStdString();
}

std::string PathFromDialog(const QString& path) {
  return QDir::toNativeSeparators(path).toUtf8().toStdString();
}

#else

// As the parser reads them: after "--" every argument is a file; before it, an argument that
// begins with '-' and is more than that is an option.
std::vector<std::string> FileArguments(int argc, char* argv[], const QStringList& positional) {
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      files.emplace_back(argument);
    }
  }
  if (files.size() != static_cast<std::size_t>(positional.size())) {
    files.clear();
    for (const QString& file : positional)
      files.push_back(QFile::encodeName(file).toStdString());
  }
  return files;
}

// The URL keeps as %XX what is not UTF-8; decoded here to the bytes themselves.
std::string LocalFilePath(const QUrl& url) {
  if (!url.host().isEmpty())
    return QFile::encodeName(url.toLocalFile()).toStdString();
  return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

std::string WholePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(path, error);
  return error ? path : whole.string();
}

std::string PathFromDialog(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

#endif

}  // namespace quorvel::ui
