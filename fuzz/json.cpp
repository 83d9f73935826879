// Recursive-descent reader for strict JSON into a token list. Depth is
// bounded so that a deeply nested text cannot exhaust the stack. Numbers are
// checked against the grammar while their digits are read; std::from_chars
// converts those that one exact multiplication or division cannot.
#include "json.h"

#include <charconv>
#include <cstdlib>

namespace fuzzjson {

namespace {

constexpr int kMaxDepth = 64;

class Reader {
public:
    Reader(const std::string& t, Document* d) : s(t), doc(*d) {}

    bool document() {
        skipSpace();
        if (!value(0)) return false;
        skipSpace();
        return pos == s.size() || fail("text after the value");
    }

    std::string error;

private:
    bool fail(const char* what) {
        if (error.empty()) error = std::string(what) + " at byte " + std::to_string(pos);
        return false;
    }
    bool atEnd() const { return pos >= s.size(); }
    char peek() const { return pos < s.size() ? s[pos] : '\0'; }
    void skipSpace() {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\n' || s[pos] == '\t' || s[pos] == '\r')) ++pos;
    }
    bool literal(const char* word) {
        for (const char* w = word; *w != '\0'; ++w, ++pos)
            if (atEnd() || s[pos] != *w) return fail("bad literal");
        return true;
    }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    std::size_t push(Kind k) {
        doc.push_back(Token{k, false, 0, 0.0, {}});
        return doc.size() - 1;
    }
    void close(std::size_t i) { doc[i].end = static_cast<std::uint32_t>(doc.size()); }

    bool value(int depth) {
        if (depth > kMaxDepth) return fail("nesting too deep");
        const char c = peek();
        if (c == '{') return object(depth);
        if (c == '[') return array(depth);
        if (c == '"') return string();
        if (c == 't' || c == 'f' || c == 'n') {
            const std::size_t i = push(c == 'n' ? Kind::null : Kind::boolean);
            doc[i].flag = c == 't';
            close(i);
            return literal(c == 't' ? "true" : c == 'f' ? "false" : "null");
        }
        return number();
    }

    bool object(int depth) {
        const std::size_t i = push(Kind::object);
        ++pos;  // '{'
        skipSpace();
        if (peek() == '}') return ++pos, close(i), true;
        for (;;) {
            skipSpace();
            if (peek() != '"') return fail("expected a member name");
            if (!string()) return false;
            skipSpace();
            if (peek() != ':') return fail("expected ':'");
            ++pos;
            skipSpace();
            if (!value(depth + 1)) return false;
            skipSpace();
            if (peek() == ',') { ++pos; continue; }
            if (peek() == '}') return ++pos, close(i), true;
            return fail("expected ',' or '}'");
        }
    }

    bool array(int depth) {
        const std::size_t i = push(Kind::array);
        ++pos;  // '['
        skipSpace();
        if (peek() == ']') return ++pos, close(i), true;
        for (;;) {
            skipSpace();
            if (!value(depth + 1)) return false;
            skipSpace();
            if (peek() == ',') { ++pos; continue; }
            if (peek() == ']') return ++pos, close(i), true;
            return fail("expected ',' or ']'");
        }
    }

    bool hex4() {
        for (int i = 0; i < 4; ++i, ++pos) {
            const char c = peek();
            if (!(isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return fail("bad \\u escape");
        }
        return true;
    }

    bool string() {
        const std::size_t i = push(Kind::string);
        ++pos;  // '"'
        const std::size_t start = pos;
        for (;;) {
            if (atEnd()) return fail("unterminated string");
            const unsigned char c = static_cast<unsigned char>(s[pos]);
            if (c == '"') break;
            if (c < 0x20) return fail("control character in a string");
            ++pos;
            if (c != '\\') continue;
            const char e = peek();
            ++pos;
            if (e == 'u') {
                if (!hex4()) return false;
            } else if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' &&
                       e != 't') {
                return fail("bad escape");
            }
        }
        doc[i].text = std::string_view(s).substr(start, pos - start);
        ++pos;
        close(i);
        return true;
    }

    // The grammar is checked as the digits are read. Up to 19 significant
    // digits d and a power of ten p with d <= 2^53 and |p| <= 22 give the
    // correctly rounded value as d * 10^p or d / 10^-p, both operands being
    // exact (every saved design's numbers are such); from_chars reads the
    // rest, and strtod gives the infinity or zero for one beyond double's range.
    bool number() {
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const std::size_t i = push(Kind::number);
        const std::size_t start = pos;
        bool negative = false;
        if (peek() == '-') negative = true, ++pos;
        std::uint64_t digits = 0;
        int significant = 0, scale = 0;
        bool allKept = true;
        const auto take = [&](bool fraction) {
            if (significant == 19) {
                allKept = false;
            } else {
                digits = digits * 10 + static_cast<std::uint64_t>(s[pos] - '0');
                if (digits != 0) ++significant;
                if (fraction) --scale;
            }
            ++pos;
        };
        if (peek() == '0') {
            ++pos;
        } else if (isDigit(peek())) {
            while (isDigit(peek())) take(false);
        } else {
            return fail("expected a value");
        }
        if (peek() == '.') {
            ++pos;
            if (!isDigit(peek())) return fail("expected a digit after '.'");
            while (isDigit(peek())) take(true);
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos;
            bool down = false;
            if (peek() == '+' || peek() == '-') down = peek() == '-', ++pos;
            if (!isDigit(peek())) return fail("expected an exponent");
            int exponent = 0;
            while (isDigit(peek())) {
                if (exponent < 100000) exponent = exponent * 10 + (s[pos] - '0');
                ++pos;
            }
            scale += down ? -exponent : exponent;
        }
        double v;
        if (allKept && digits <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
            v = static_cast<double>(digits);
            v = scale < 0 ? v / kPowers[-scale] : v * kPowers[scale];
            if (negative) v = -v;
        } else {
            const std::from_chars_result r = std::from_chars(s.data() + start, s.data() + pos, v);
            if (r.ec != std::errc() || r.ptr != s.data() + pos)
                v = std::strtod(s.substr(start, pos - start).c_str(), nullptr);
        }
        doc[i].number = v;
        close(i);
        return true;
    }

    const std::string& s;
    Document& doc;
    std::size_t pos = 0;
};

}  // namespace

bool parse(const std::string& text, Document* doc, std::string* error) {
    doc->clear();
    // A saved point, [x,y], is three tokens in a dozen bytes or so.
    doc->reserve(text.size() / 4 + 1);
    Reader r(text, doc);
    const bool ok = r.document();
    if (!ok && error != nullptr) *error = r.error;
    return ok;
}

namespace {

// Compared here rather than by memcmp: under the fuzzer every memcmp that
// differs goes to libFuzzer as a hint to mutate by, and a name of the design
// is no hint about the converter.
bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k]) return false;
    return true;
}

}  // namespace

std::size_t member(const Document& doc, std::size_t obj, std::string_view key) {
    if (obj >= doc.size() || doc[obj].kind != Kind::object) return 0;
    for (std::size_t i = obj + 1; i < doc[obj].end; i = doc[i + 1].end)
        if (sameText(doc[i].text, key)) return i + 1;
    return 0;
}

std::vector<std::size_t> elements(const Document& doc, std::size_t arr) {
    std::vector<std::size_t> out;
    if (arr >= doc.size() || doc[arr].kind != Kind::array) return out;
    for (std::size_t i = arr + 1; i < doc[arr].end; i = doc[i].end) out.push_back(i);
    return out;
}

}  // namespace fuzzjson
