// The sandbox's ODBC driver: psqlODBC with three differences, each a text
// the scheduler sends that PostgreSQL cannot take, or would read otherwise,
// as it stands:
// - it asks a SQL Server repository for its session id with "@@SPID";
//   here every "@@SPID" of a statement text becomes pg_backend_pid();
// - it calls a Teradata repository's procedures with a bare
//   "call DB.procedure(...)", which PostgreSQL runs only for procedures and
//   psqlODBC answers without output parameters; here such a text is put in
//   the ODBC escape "{call ...}", which psqlODBC runs as the function of
//   that name, filling the output parameters from its OUT parameters;
// - it writes the texts it stores in a SQL Server repository as N'...'
//   literals, which PostgreSQL reads as character(n) and so drops their
//   trailing blanks on the way to a varchar or text column; here the N of
//   such a literal is dropped, and the text arrives as it does on SQL
//   Server.
// Every other function is psqlODBC's own: the driver manager finds it
// among this library's dependencies.
//
// Built by sandbox/start with REAL_DRIVER set to psqlODBC's path.

#include <dlfcn.h>
#include <sql.h>
#include <sqlucode.h>

#include <string>

namespace {

template <typename Char> bool IsNameCharacter(Char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

template <typename Char> Char Lower(Char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

// Whether the text at position i is the word (lower case, any case in the
// text) as a whole name.
template <typename Char> bool WordAt(const std::basic_string<Char>& text, std::size_t i, const char* word)
{
    std::size_t k = 0;
    for (; word[k]; ++k)
        if (i + k >= text.size() || Lower(text[i + k]) != static_cast<Char>(word[k]))
            return false;
    return i + k == text.size() || !IsNameCharacter(text[i + k]);
}

// The text with every "@@SPID" (any case, as a whole name) replaced.
template <typename Char> std::basic_string<Char> WithSessionId(const std::basic_string<Char>& in)
{
    static const char token[] = "@@spid";
    static const char replacement[] = "pg_backend_pid()";
    const std::size_t tokenLength = sizeof token - 1;
    std::basic_string<Char> out;
    for (std::size_t i = 0; i < in.size();) {
        if (WordAt(in, i, token)) {
            for (const char* r = replacement; *r; ++r)
                out += static_cast<Char>(*r);
            i += tokenLength;
        } else {
            out += in[i++];
        }
    }
    return out;
}

// Where the piece of text that opens at i and is taken as it stands ends:
// a literal or a quoted name (a doubled quote inside stands for itself) or a
// comment. i itself when none opens there; the text's end when it is not
// closed.
template <typename Char> std::size_t VerbatimEnd(const std::basic_string<Char>& text, std::size_t i)
{
    const Char c = text[i];
    const Char next = i + 1 < text.size() ? text[i + 1] : Char(0);
    if (c == '\'' || c == '"') {
        for (std::size_t k = i + 1; k < text.size(); ++k) {
            if (text[k] != c)
                continue;
            if (k + 1 < text.size() && text[k + 1] == c)
                ++k;
            else
                return k + 1;
        }
        return text.size();
    }
    if (c == '-' && next == '-') {
        const std::size_t lineEnd = text.find(Char('\n'), i);
        return lineEnd == std::basic_string<Char>::npos ? text.size() : lineEnd + 1;
    }
    if (c == '/' && next == '*') {
        for (std::size_t k = i + 2; k + 1 < text.size(); ++k)
            if (text[k] == '*' && text[k + 1] == '/')
                return k + 2;
        return text.size();
    }
    return i;
}

// The text with the N of every N'...' literal dropped; literals, quoted
// names and comments are left as they are.
template <typename Char> std::basic_string<Char> WithPlainLiterals(const std::basic_string<Char>& in)
{
    std::basic_string<Char> out;
    for (std::size_t i = 0; i < in.size();) {
        if (const std::size_t end = VerbatimEnd(in, i); end > i) {
            out.append(in, i, end - i);
            i = end;
            continue;
        }
        const bool national = (in[i] == 'N' || in[i] == 'n') && i + 1 < in.size() && in[i + 1] == '\'' &&
            (i == 0 || !IsNameCharacter(in[i - 1]));
        if (!national)
            out += in[i];
        ++i;
    }
    return out;
}

// A bare "call ..." text in the ODBC escape; any other text unchanged.
template <typename Char> std::basic_string<Char> WithCallEscape(const std::basic_string<Char>& in)
{
    std::size_t start = 0;
    while (start < in.size() && (in[start] == ' ' || in[start] == '\t' || in[start] == '\r' || in[start] == '\n'))
        ++start;
    if (!WordAt(in, start, "call"))
        return in;
    return static_cast<Char>('{') + in.substr(start) + static_cast<Char>('}');
}

template <typename Char> std::basic_string<Char> Rewritten(const Char* text, SQLINTEGER length)
{
    std::basic_string<Char> in;
    if (length == SQL_NTS)
        for (const Char* c = text; *c; ++c)
            in += *c;
    else
        in.assign(text, text + length);
    return WithCallEscape(WithPlainLiterals(WithSessionId(in)));
}

template <typename Function> Function Real(const char* name)
{
    static void* driver = dlopen(REAL_DRIVER, RTLD_NOW | RTLD_LOCAL);
    return driver ? reinterpret_cast<Function>(dlsym(driver, name)) : nullptr;
}

template <typename Char, typename Function>
SQLRETURN Forward(Function real, SQLHSTMT statement, Char* text, SQLINTEGER length)
{
    if (!real)
        return SQL_ERROR;
    if (!text)
        return real(statement, text, length);
    std::basic_string<Char> changed = Rewritten(text, length);
    return real(statement, changed.data(), static_cast<SQLINTEGER>(changed.size()));
}

using NarrowText = SQLRETURN (*)(SQLHSTMT, SQLCHAR*, SQLINTEGER);
using WideText = SQLRETURN (*)(SQLHSTMT, SQLWCHAR*, SQLINTEGER);

}  // namespace

extern "C" {

__attribute__((visibility("default"))) SQLRETURN SQLExecDirect(SQLHSTMT statement, SQLCHAR* text, SQLINTEGER length)
{
    static const NarrowText real = Real<NarrowText>("SQLExecDirect");
    return Forward(real, statement, text, length);
}

__attribute__((visibility("default"))) SQLRETURN SQLExecDirectW(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length)
{
    static const WideText real = Real<WideText>("SQLExecDirectW");
    return Forward(real, statement, text, length);
}

__attribute__((visibility("default"))) SQLRETURN SQLPrepare(SQLHSTMT statement, SQLCHAR* text, SQLINTEGER length)
{
    static const NarrowText real = Real<NarrowText>("SQLPrepare");
    return Forward(real, statement, text, length);
}

__attribute__((visibility("default"))) SQLRETURN SQLPrepareW(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length)
{
    static const WideText real = Real<WideText>("SQLPrepareW");
    return Forward(real, statement, text, length);
}
}
