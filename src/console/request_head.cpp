/*
 * Parses the head of an HTTP/1.x request from the bytes a connection has received so far, before
 * any body is read. parseRequestHead takes the lines one at a time with lineAt and passes the
 * first one to requestLine. It then checks each header field and stores it with a lower-case name,
 * and finally lets framing read Content-Length, Transfer-Encoding and Connection into the head. A
 * failed check returns through bad with a status and a reason. The head becomes Complete only once
 * the empty line is reached within maxLength; until then the caller calls again with more bytes.
 */
#include "request_head.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace vantor::console {

namespace {

// A head that already holds this many fields is refused with 431 when one more field line comes,
// so 64 fields pass and the 65th fails.
constexpr std::size_t maxFields = 64;

bool isTokenChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u))
        return true;
    // Besides letters and digits, these are the only characters allowed in an HTTP token. A blank,
    // colon or slash is not among them, so a name holding one fails isToken.
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), isTokenChar);
}

// Visible ASCII and blanks inside; no control character, no byte above 0x7E.
bool isFieldValue(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '\t' || (u >= 0x20 && u < 0x7F);
    });
}

// Lowers ASCII byte by byte. Each byte goes through unsigned char so that bytes above 0x7F do not
// reach tolower as negative values.
std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return out;
}

// Only blanks and tabs are trimmed; the CR before a line's LF has already been taken off by
// lineAt.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Whether the comma-separated list `value` holds `token`, in any case.
bool listHolds(std::string_view value, std::string_view token)
{
    // Each element is trimmed and lowered before the comparison, so `token` must already be lower
    // case: "Keep-Alive , Upgrade" holds "upgrade".
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        if (lower(trimmed(value.substr(0, comma))) == token)
            return true;
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

HeadParse bad(int status, std::string reason)
{
    HeadParse parse;
    parse.state = HeadParse::State::Bad;
    parse.status = status;
    parse.reason = std::move(reason);
    return parse;
}

// The line at `from`, without its end (LF, or CR LF); empty when it has not ended yet.
std::optional<std::string_view> lineAt(std::string_view bytes, std::size_t from, std::size_t &next)
{
    // Searches from `from` only. `next` is moved past the LF only when a line has ended; otherwise
    // it is left as it was. A lone LF also ends a line, and a CR is dropped only when it comes
    // right before the LF.
    const std::size_t lf = bytes.find('\n', from);
    if (lf == std::string_view::npos)
        return std::nullopt;
    next = lf + 1;
    std::string_view line = bytes.substr(from, lf - from);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// "METHOD /target HTTP/1.x" into the head; the reason when it is not that.
std::optional<HeadParse> requestLine(std::string_view line, RequestHead &head)
{
    // The first and last spaces split the line. A target holding a space therefore keeps that
    // space inside it and fails the visible-ASCII check, so "GET /a b HTTP/1.1" answers 400.
    const std::size_t first = line.find(' ');
    const std::size_t last = line.rfind(' ');
    if (first == std::string_view::npos || first == last)
        return bad(400, "a request line is METHOD TARGET HTTP/1.1");
    const std::string_view method = line.substr(0, first);
    const std::string_view target = line.substr(first + 1, last - first - 1);
    const std::string_view version = line.substr(last + 1);
    if (!isToken(method) || method.size() > 16)
        return bad(400, "a method is a word");
    if (target.empty() || target.front() != '/'
        || !std::all_of(target.begin(), target.end(), [](char c) {
               const auto u = static_cast<unsigned char>(c);
               return u > 0x20 && u < 0x7F;
           }))
        return bad(400, "a target is a path from / in visible ASCII");
    // Any eight bytes starting with HTTP/ count as a version of the right form. A version other
    // than 1.0 or 1.1, such as HTTP/2.0, then gets 505 rather than 400.
    if (version.size() != 8 || !version.starts_with("HTTP/"))
        return bad(400, "a request line ends in HTTP/1.1");
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return bad(505, "the console speaks HTTP/1.1");
    head.method = std::string(method);
    // Only the first '?' splits the target; any later '?' stays in the query.
    const std::size_t mark = target.find('?');
    head.path = std::string(target.substr(0, mark));
    if (mark != std::string_view::npos)
        head.query = std::string(target.substr(mark + 1));
    // HTTP/1.0 closes after the answer by default; a Connection field read later in framing can
    // still change this.
    head.keepAlive = version == "HTTP/1.1";
    return std::nullopt;
}

// The length of a body as the field says it; empty when it is no plain decimal number.
std::optional<std::uint64_t> decimal(std::string_view value)
{
    // At most 18 digits keeps the value below 10^18, so the loop cannot overflow a 64-bit unsigned
    // number. A sign, a blank or a hex digit gives empty.
    if (value.empty() || value.size() > 18
        || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : value)
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    return n;
}

// What the fields say of the body and the connection.
std::optional<HeadParse> framing(RequestHead &head)
{
    std::optional<std::uint64_t> length;
    // Content-Length may repeat only with the same value, and any Transfer-Encoding value marks
    // the body as coded. Within one Connection field, close is checked before keep-alive, and a
    // later Connection field overrides an earlier one.
    for (const auto &[name, value] : head.fields) {
        if (name == "content-length") {
            const auto n = decimal(value);
            if (!n || (length && *length != *n))
                return bad(400, "Content-Length is one decimal number");
            length = n;
        } else if (name == "transfer-encoding") {
            head.transferCoded = true;
        } else if (name == "connection") {
            if (listHolds(value, "close"))
                head.keepAlive = false;
            else if (listHolds(value, "keep-alive"))
                head.keepAlive = true;
        }
    }
    // Both at once is how one request is smuggled inside another.
    if (length && head.transferCoded)
        return bad(400, "Content-Length and Transfer-Encoding together");
    // With neither Content-Length nor a coding, the length is 0 and there is no body.
    head.contentLength = length.value_or(0);
    return std::nullopt;
}

} // namespace

// A linear search that returns the first field with this name. Names are stored lowered, so `name`
// must be lower case too.
std::string_view RequestHead::field(std::string_view name) const
{
    for (const auto &[n, value] : fields)
        if (n == name)
            return value;
    return {};
}

bool RequestHead::upgradesToWebSocket() const
{
    // Upgrade must be exactly websocket, in any case, while Connection only needs to list upgrade
    // among its other values.
    return lower(field("upgrade")) == "websocket" && listHolds(field("connection"), "upgrade");
}

HeadParse parseRequestHead(std::string_view bytes, std::size_t maxLength)
{
    // Line ends are looked for only within the first maxLength bytes, so a line ending beyond them
    // counts as not ended yet.
    const std::string_view within = bytes.substr(0, maxLength);
    HeadParse parse;
    std::size_t next = 0;
    const auto first = lineAt(within, 0, next);
    if (!first) {
        // With no line end inside the limit, the head can still grow only while fewer than
        // maxLength bytes have arrived. For example, with maxLength 8192, 8192 bytes without a
        // newline answer 431.
        if (bytes.size() >= maxLength)
            return bad(431, "the request's head is too long");
        return parse;
    }
    if (auto problem = requestLine(*first, parse.head))
        return std::move(*problem);
    for (;;) {
        const std::size_t from = next;
        const auto line = lineAt(within, from, next);
        if (!line) {
            if (bytes.size() >= maxLength)
                return bad(431, "the request's head is too long");
            // An unfinished head is returned Incomplete with its partly filled fields cleared, so
            // a caller never sees them. The next call parses again from the first byte.
            parse.head = {};
            return parse;
        }
        if (line->empty())
            break;
        if (parse.head.fields.size() == maxFields)
            return bad(431, "the request has too many header fields");
        // A field folded over lines is obsolete and read differently by different servers.
        if (line->front() == ' ' || line->front() == '\t')
            return bad(400, "a header field folded over lines");
        const std::size_t colon = line->find(':');
        if (colon == std::string_view::npos || !isToken(line->substr(0, colon)))
            return bad(400, "a header field is NAME: VALUE");
        // The blanks around a value are removed; blanks inside it stay.
        const std::string_view value = trimmed(line->substr(colon + 1));
        if (!isFieldValue(value))
            return bad(400, "a header field's value holds a control character");
        parse.head.fields.emplace_back(lower(line->substr(0, colon)), std::string(value));
    }
    if (auto problem = framing(parse.head))
        return std::move(*problem);
    // This is where a body would start: the offset just past the empty line's LF.
    parse.head.length = next;
    parse.state = HeadParse::State::Complete;
    return parse;
}

} // namespace vantor::console
