#pragma once

#include <QStringList>
#include <QUrl>
#include <string>
#include <vector>

namespace quorvel::ui {

// Paths travel as the bytes the system gave. A name that is not valid UTF-8 does not survive a
// QString: its bytes become U+FFFD, and a file whose name holds that character would be opened,
// and saved into, in its place.

// The FILE arguments as the system's bytes, from the arguments QApplication left in `argv`;
// `positional` is what the command line parser found, whose count they must match.
std::vector<std::string> FileArguments(int argc, char* argv[], const QStringList& positional);

// The path of a local file URL as the bytes it names.
std::string LocalFilePath(const QUrl& url);

// `path` made whole from the current folder.
std::string WholePath(const std::string& path);

// A path the user picked in a Qt dialog, as the system's bytes.
std::string PathFromDialog(const QString& path);

}  // namespace quorvel::ui
