#pragma once
// The arithmetic of the wage tables' subtotal formulas. The wage page replaces
// the column references of a formula by the cell values of one staff row and
// hands the remaining text, such as "(1200+350.5)*2-s30", to evaluateFormula.
//
// The evaluator rewrites the text until one number is left: innermost
// parentheses first, then the functions s/c/t (sine, cosine, tangent of an
// angle in degrees, also written sin/cos/tan), then the operators in this
// order, each pass left to right: ^ (power), * and /, \ (integer division,
// truncated), % (remainder, also written mod; sign of the left operand),
// + and -. Every intermediate result is written back with at most 13
// significant digits, so 1/3*3 gives 0.9999999999999; -2^2 is 4 and
// 2(3+1) is 2*4.
#include <QString>

namespace sa {

// Longer expressions (after spaces, line breaks and foreign characters are
// removed) are refused: the rewriting costs time in proportion to the square
// of the length, and no wage formula comes near this.
inline constexpr int kFormulaMaxLength = 1000;

struct FormulaResult {
  bool ok = false;
  // The value, when ok; it equals `value` read back as a number.
  double number = 0;
  // The value as it is written into a wage cell: up to 13 significant digits,
  // never an exponent ("0.0000003333333333333", "100000000000000000000").
  QString value;
  // When not ok: "表达式输入错误", "括号不匹配", "除数不能为零",
  // "整除除数不能为零" or "取余除数不能为零".
  QString message;
  // The cleaned expression: without line breaks, spaces and every character
  // outside the formula alphabet, with sin/cos/tan/mod shortened to s/c/t/%.
  QString normalized;
};

FormulaResult evaluateFormula(const QString& expression);

// The text of a value as the evaluator writes it (see FormulaResult::value).
QString formulaNumberText(double value);

// The text to paste in place of a column reference. A negative cell value is
// put in parentheses, so that "|5|-|8|" with -3 in column 8 becomes
// "1500-(-3)" and is computed as 1503; pasted bare, "1500--3" would be refused
// like a typed double sign.
QString formulaOperand(const QString& cellValue);

}  // namespace sa
