#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::cli {

// `text` as a line shows it: as it is, or, where it is empty or holds a blank, a control byte or a
// quote, in single quotes as a shell reads them back (a quote as '\'', a control byte as $'\xHH'),
// so that the line reads one way only and a path can be pasted back into a command.
std::string Quoted(std::string_view text);

// A name as a message shows it: quoted, or, where it is too long to be echoed, by its length.
std::string NameInMessage(std::string_view name);

// A diagnostic line for standard error: "quorvel-cli: FILE: message" with the file quoted, or
// "quorvel-cli: message" where no file is concerned.
std::string Diagnostic(std::string_view file, std::string_view message);
std::string Diagnostic(std::string_view message);

// What a message the commands tell the window about the file at `path` says in the terminal's
// words: after the file's name, without the window's sentence forms, as one clause chain without
// a final stop. `nameField` is the name that was being applied, for the naming rules' message.
std::string TerminalWords(std::string_view path, std::string_view text, std::string_view nameField);

}  // namespace quorvel::cli
