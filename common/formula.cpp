#include "common/formula.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "common/spaces.h"

namespace sa {
namespace {

const QString kMalformed = QStringLiteral("表达式输入错误");
const QString kUnbalanced = QStringLiteral("括号不匹配");
const QString kDivisionByZero = QStringLiteral("除数不能为零");
const QString kIntegerDivisionByZero = QStringLiteral("整除除数不能为零");
const QString kRemainderByZero = QStringLiteral("取余除数不能为零");

// Divisors this close to zero are refused rather than giving huge results.
constexpr double kSmallestDivisor = 0.0000001;
// Angles are in degrees; this value of pi is part of the results users know.
constexpr double kPi = 3.1415926535;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNumberChar(char c) { return isDigit(c) || c == '.'; }
bool isSign(char c) { return c == '+' || c == '-'; }
bool isFunction(char c) { return c == 's' || c == 'c' || c == 't'; }

bool inAlphabet(QChar c) {
  if (c.unicode() >= 0x80) return false;
  const char a = static_cast<char>(c.unicode());
  return isNumberChar(a) || isFunction(a) || std::string_view("+-*/\\%^()").find(a) != std::string_view::npos;
}

// Works on characters, after the GBK text has been decoded: a double-byte
// character goes as a whole, even when its second byte looks like "\" or "t".
QString normalize(const QString& expression) {
  QString text = expression;
  text.remove(QStringLiteral("\r\n"));
  text = removeSpaces(text);
  text.replace(QStringLiteral("tan"), QStringLiteral("t"));
  text.replace(QStringLiteral("cos"), QStringLiteral("c"));
  text.replace(QStringLiteral("sin"), QStringLiteral("s"));
  text.replace(QStringLiteral("mod"), QStringLiteral("%"));
  text.replace(QStringLiteral(")("), QStringLiteral(")*("));
  QString kept;
  kept.reserve(text.size());
  for (QChar c : text)
    if (inAlphabet(c)) kept += c;
  return kept;
}

// Digits, optionally followed by "." and more digits: "1.2.3", ".", ".5" and
// "5." are not numbers.
bool isPlainNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i == 0) return false;
  if (i == text.size()) return true;
  if (text[i] != '.') return false;
  const size_t fraction = ++i;
  while (i < text.size() && isDigit(text[i])) ++i;
  return i > fraction && i == text.size();
}

// Reads an optional "-" and a plain number; false when the text is not one
// or is too large for a double.
bool readNumber(std::string_view text, double& value) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (!isPlainNumber(text)) return false;
  double v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  value = negative ? -v : v;
  return true;
}

// 13 significant digits, written out in full. An exponent would not survive
// the next pass ("1e+20+1" would be read as an addition).
std::string numberText(double value) {
  if (value == 0) return "0";
  char buffer[40];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 12);
  const std::string_view scientific(buffer, written.ptr - buffer);  // "-d.dddddddddddde+xx"
  const size_t e = scientific.find('e');
  const bool negative = scientific.front() == '-';
  std::string digits;
  for (char c : scientific.substr(0, e))
    if (isDigit(c)) digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());

  std::string out = negative ? "-" : "";
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  } else if (digits.size() <= static_cast<size_t>(exponent) + 1) {
    out += digits;
    out.append(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
  } else {
    out += digits.substr(0, exponent + 1);
    out += '.';
    out += digits.substr(exponent + 1);
  }
  return out;
}

class Evaluator {
 public:
  // Evaluates `text` in place: on success it holds the result's number text.
  // The text of a group has computed values in it, so only the expression as
  // typed goes through the checks of typed text.
  bool evaluate(std::string& text, bool typed) {
    if (!checkShape(text)) return false;
    if (typed && !checkTyped(text)) return false;
    if (!parentheses(text)) return false;
    if (!functions(text)) return false;
    for (const char* ops : {"^", "*/", "\\", "%", "+-"})
      if (!pass(text, ops)) return false;
    double value = 0;
    if (!readNumber(text, value)) return fail(kMalformed);
    text = numberText(value);
    return true;
  }

  const QString& message() const { return *message_; }

 private:
  bool fail(const QString& message) {
    message_ = &message;
    return false;
  }

  bool checkShape(const std::string& text) {
    if (text.empty()) return fail(kMalformed);
    const char first = text.front();
    if (!(first == '(' || first == '-' || isDigit(first) || isFunction(first))) return fail(kMalformed);
    const char last = text.back();
    if (!(last == ')' || isDigit(last))) return fail(kMalformed);
    if (text.find("()") != std::string::npos) return fail(kMalformed);
    return true;
  }

  bool checkTyped(const std::string& text) {
    // A typed double sign is an error wherever it stands; only signs that
    // meet a computed negative are folded, in land().
    for (size_t i = 1; i < text.size(); ++i)
      if (isSign(text[i - 1]) && isSign(text[i])) return fail(kMalformed);
    for (size_t i = 0; i < text.size();) {
      if (!isNumberChar(text[i])) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < text.size() && isNumberChar(text[end])) ++end;
      if (!isPlainNumber(std::string_view(text).substr(i, end - i))) return fail(kMalformed);
      i = end;
    }
    int depth = 0;
    for (char c : text) {
      if (c == '(') ++depth;
      if (c == ')' && --depth < 0) return fail(kUnbalanced);  // as in "1)+(2"
    }
    if (depth != 0) return fail(kUnbalanced);
    return true;
  }

  // Replaces text[begin, end) by a computed value and returns where the value
  // now starts. After a digit (a group or function written against a number)
  // a "*" goes in between. A negative value that lands after a sign is folded
  // into it, so that 2-(3-5) is 2+2 and not the refused "2--2". Before a "^"
  // an addition or subtraction is not folded: in 1-(0-2)^2 the power takes
  // -2 as its base, and the power pass folds its own result.
  static size_t land(std::string& text, size_t begin, size_t end, double value, bool multiplyAfterDigit) {
    std::string written = numberText(value);
    if (multiplyAfterDigit && begin > 0 && isDigit(text[begin - 1])) written.insert(0, 1, '*');
    if (value < 0 && written.front() == '-' && begin > 0 && isSign(text[begin - 1])) {
      const size_t sign = begin - 1;
      const bool binary = sign > 0 && (isDigit(text[sign - 1]) || text[sign - 1] == ')');
      const bool powerBase = end < text.size() && text[end] == '^';
      if (binary && powerBase) {
        // left as it is
      } else if (text[sign] == '+' && binary) {
        begin = sign;  // a+(-b) is a-b
      } else if (text[sign] == '-') {
        written.erase(0, 1);
        if (binary) {
          text[sign] = '+';  // a-(-b) is a+b
        } else {
          begin = sign;  // -(-b) is b
        }
      }
      // A '+' after an operator, as in 2*+(0-3), is left for the operand
      // check to refuse.
    }
    text.replace(begin, end - begin, written);
    return begin;
  }

  bool parentheses(std::string& text) {
    for (size_t open; (open = text.rfind('(')) != std::string::npos;) {
      const size_t close = text.find(')', open);  // present: checkTyped() saw them balanced
      std::string inner = text.substr(open + 1, close - open - 1);
      if (!evaluate(inner, false)) return false;
      double value = 0;
      readNumber(inner, value);
      land(text, open, close + 1, value, true);
    }
    return true;
  }

  bool functions(std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      const char f = text[i];
      if (!isFunction(f)) continue;
      if (i + 1 >= text.size() || !(text[i + 1] == '-' || isDigit(text[i + 1]))) return fail(kMalformed);
      size_t end = i + 1;
      if (text[end] == '-') ++end;
      while (end < text.size() && isNumberChar(text[end])) ++end;
      double argument = 0;
      if (!readNumber(std::string_view(text).substr(i + 1, end - i - 1), argument)) return fail(kMalformed);
      const double radians = argument * kPi / 180;
      const double value = f == 's' ? std::sin(radians) : f == 'c' ? std::cos(radians) : std::tan(radians);
      if (!std::isfinite(value)) return fail(kMalformed);
      i = land(text, i, end, value, true);
    }
    return true;
  }

  // One operator pass: computes the operators in `ops`, leftmost first, until
  // none is left.
  bool pass(std::string& text, std::string_view ops) {
    const bool additive = ops == "+-";
    size_t i = 0;
    while (true) {
      while (i < text.size() &&
             (ops.find(text[i]) == std::string_view::npos || (additive && (i == 0 || !isDigit(text[i - 1])))))
        ++i;  // in the last pass a sign at the start is not an operator
      if (i >= text.size()) return true;

      const char op = text[i];
      if (i == 0 || !isDigit(text[i - 1]) || i + 1 >= text.size()) return fail(kMalformed);
      // After + or - another sign is refused (1+-2); after the others a '-'
      // is the right operand's sign (2*-3).
      if (!(isDigit(text[i + 1]) || (text[i + 1] == '-' && !additive))) return fail(kMalformed);

      size_t begin = i;
      while (begin > 0 && isNumberChar(text[begin - 1])) --begin;
      // A '-' before the left operand is its sign when it cannot be a
      // subtraction: -2^2 is 4, 3*-2^2 is 12.
      if (begin > 0 && text[begin - 1] == '-' && (begin == 1 || !isDigit(text[begin - 2]))) --begin;
      size_t end = i + 1;
      if (text[end] == '-') ++end;
      while (end < text.size() && isNumberChar(text[end])) ++end;

      double left = 0;
      double right = 0;
      if (!readNumber(std::string_view(text).substr(begin, i - begin), left) ||
          !readNumber(std::string_view(text).substr(i + 1, end - i - 1), right))
        return fail(kMalformed);

      double result = 0;
      switch (op) {
        case '^': result = std::pow(left, right); break;
        case '*': result = left * right; break;
        case '/':
          if (std::fabs(right) <= kSmallestDivisor) return fail(kDivisionByZero);
          result = left / right;
          break;
        case '\\':
          if (std::fabs(right) <= kSmallestDivisor) return fail(kIntegerDivisionByZero);
          result = std::trunc(left / right);
          break;
        case '%':
          if (std::fabs(right) <= kSmallestDivisor) return fail(kRemainderByZero);
          result = std::fmod(left, right);
          break;
        case '+': result = left + right; break;
        default: result = left - right; break;
      }
      // Overflow, 0^-1 and (-8)^0.5 have no value to write back.
      if (!std::isfinite(result)) return fail(kMalformed);
      i = land(text, begin, end, result, false);
    }
  }

  const QString* message_ = &kMalformed;
};

}  // namespace

QString formulaNumberText(double value) { return QString::fromLatin1(numberText(value)); }

QString formulaOperand(const QString& cellValue) {
  return cellValue.startsWith(u'-') ? u'(' + cellValue + u')' : cellValue;
}

FormulaResult evaluateFormula(const QString& expression) {
  FormulaResult result;
  result.normalized = normalize(expression);
  if (result.normalized.size() > kFormulaMaxLength) {
    result.message = kMalformed;
    return result;
  }
  std::string text = result.normalized.toStdString();
  Evaluator evaluator;
  if (!evaluator.evaluate(text, true)) {
    result.message = evaluator.message();
    return result;
  }
  readNumber(text, result.number);
  result.value = QString::fromLatin1(text);
  result.ok = true;
  return result;
}

}  // namespace sa
