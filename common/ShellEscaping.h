#pragma once
// Escaping of values written into POSIX sh scripts and command lines, so
// that a value always stays one word and nothing in it is expanded or run.

#include <string>

// quoteMode 1: the value as one complete single-quoted word, e.g. 'a b'.
// quoteMode 0: the value as a bare word, every character other than
//   letters, digits, non-ASCII bytes and _ . / : = , + - @ % escaped; a line break or an
//   empty value is single-quoted.
// Any other quoteMode: the value for use inside the caller's own double
//   quotes ("\", "$", "`" and double quotes get a backslash).
// caretContext, bracketFlag and delayedExpansion concern the Windows
// command interpreter's parsing and have no meaning for sh.
std::string EscapeForCommandShell(const std::string& text, int quoteMode, int caretContext, int bracketFlag,
                                  bool delayedExpansion);
