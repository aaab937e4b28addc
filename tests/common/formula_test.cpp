// The wage tables' formula arithmetic. Expected values are worked out by hand;
// intermediate results keep 13 significant digits, and the trigonometric
// functions take degrees with pi as 3.1415926535, so sin 30 is
// 0.5 - cos 30 * (pi - 3.1415926535) / 6 = 0.49999999998704.
#include <gtest/gtest.h>

#include <vector>

#include "common/formula.h"
#include "common/gbk.h"

namespace sa {
namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

const char* const kMalformed = "表达式输入错误";
const char* const kUnbalanced = "括号不匹配";

struct Value {
  const char* expression;
  const char* value;
};

void expectValues(const std::vector<Value>& cases) {
  for (const Value& c : cases) {
    SCOPED_TRACE(c.expression);
    const FormulaResult r = evaluateFormula(u8(c.expression));
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.value, u8(c.value));
    EXPECT_EQ(r.number, u8(c.value).toDouble());
    EXPECT_TRUE(r.message.isEmpty());
  }
}

struct Error {
  const char* expression;
  const char* message;
};

void expectErrors(const std::vector<Error>& cases) {
  for (const Error& c : cases) {
    SCOPED_TRACE(c.expression);
    const FormulaResult r = evaluateFormula(u8(c.expression));
    EXPECT_FALSE(r.ok) << r.value.toStdString();
    EXPECT_EQ(r.message, u8(c.message));
  }
}

TEST(Formula, PrecedenceAndOperands) {
  expectValues({
      {"(1200+350.5)*2-s30", "3100.5"},
      {"7\\2*2", "1"},  // the product 4 is formed first
      {"7%3*2", "1"},
      {"10%4\\2", "0"},
      {"2(3)", "6"},
      {"(1+1)(2+2)", "8"},
      {"(2)3", "23"},  // the group's 2 joins the digit 3
      {"((2+3)*(4-1))/5", "3"},
      {"-5+2", "-3"},
      {"1-2-3", "-4"},
      {"2*-3", "-6"},
      {"2^-1", "0.5"},
      {"2^3^2", "64"},
      {"-2^2", "4"},
      {"3*-2^2", "12"},
      {"2^0.5", "1.414213562373"},
      {"-7\\2", "-3"},  // truncated toward zero
      {"-7%3", "-1"},   // sign of the left operand
      {"7%-3", "1"},
      {"7 mod 3", "1"},
      {"007", "7"},
      {"1.50", "1.5"},
  });
}

TEST(Formula, FunctionsTakeDegrees) {
  expectValues({
      {"sin(30)", "0.499999999987"},
      {"s30", "0.499999999987"},
      {"s(30)", "0.499999999987"},
      {"2sin30", "0.999999999974"},
      {"s-30", "-0.499999999987"},
      {"cos(60)", "0.5000000000259"},
      {"tan 45", "0.9999999999551"},
      {"s(10+20)", "0.499999999987"},
      {"(1)s30", "0.499999999987"},
  });
}

TEST(Formula, IntermediatesKeepThirteenDigits) {
  expectValues({
      {"1/3*3", "0.9999999999999"},  // 0.3333333333333*3
      {"2/3", "0.6666666666667"},
      {"123456789012345+0", "123456789012300"},
  });
}

// "%.13g" wrote 1e+20 and 3.333333333333e-07 back into the text, and the next
// pass read the exponent's sign as an operator.
TEST(Formula, LargeAndSmallIntermediatesAreWrittenWithoutExponent) {
  expectValues({
      {"10^20+1", "100000000000000000000"},
      {"1/3000000*3", "0.0000009999999999999"},
      {"1/3000000", "0.0000003333333333333"},
      {"10^13", "10000000000000"},
      {"10^-5*2", "0.00002"},
      {"10^21/10^21", "1"},
  });
}

TEST(Formula, NumberText) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {-2.5, "-2.5"},
      {0.1 + 0.2, "0.3"},
      {1e21, "1000000000000000000000"},
      {1.5e-7, "0.00000015"},
      {-1.0 / 3, "-0.3333333333333"},
      {9.99999999999999, "10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formulaNumberText(c.value), u8(c.text));
  }
}

// A negative computed value that lands after + or - is folded into the sign;
// whether a formula works must not depend on the sign of the data.
TEST(Formula, ComputedNegativesAfterASign) {
  expectValues({
      {"2-(3-5)", "4"},
      {"1+(0-2)", "-1"},
      {"-(3-5)", "2"},
      {"2*-(3-5)", "4"},
      {"(1)-(3-5)", "3"},
      {"(1-(3-5))*2", "6"},
      {"1-(0-2)*3", "7"},
      {"5-3*-2", "11"},
      {"1-s(-30)", "1.499999999987"},
      {"2^-(0-3)", "8"},
      // The power still takes the whole negative base.
      {"1-(0-2)^2", "-3"},
      {"1+(0-2)^2", "5"},
      {"1-(0-2)^3", "9"},
      {"1+(0-2)^3", "-7"},
  });
}

TEST(Formula, NegativeCellValuesPastedAsOperands) {
  EXPECT_EQ(formulaOperand(u8("2")), u8("2"));
  EXPECT_EQ(formulaOperand(u8("-3")), u8("(-3)"));
  const struct {
    const char* before;
    const char* cell;
    const char* value;
  } cases[] = {
      {"1500-", "-3", "1503"},
      {"1500+", "-3.5", "1496.5"},
      {"1500*", "-2", "-3000"},
      {"1500+", "250", "1750"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    const FormulaResult r = evaluateFormula(u8(c.before) + formulaOperand(u8(c.cell)));
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.value, u8(c.value));
  }
}

TEST(Formula, Errors) {
  expectErrors({
      {"1+-2", kMalformed},
      {"1--2", kMalformed},
      {"1+-2*3", kMalformed},  // a typed double sign, whatever follows
      {"1+-(3-5)", kMalformed},
      {"2*+(0-3)", kMalformed},
      {"()", kMalformed},
      {"1+()", kMalformed},
      {"1+", kMalformed},
      {"*3", kMalformed},
      {".5", kMalformed},
      {"", kMalformed},
      {"  \r\n ", kMalformed},
      {"1.2.3", kMalformed},
      {".", kMalformed},
      {"1+.+2", kMalformed},
      {"2*(5.)", kMalformed},
      {"(0.5)0.5", kMalformed},  // the group's value joins 0.5 into 0.50.5
      {"s", kMalformed},
      {"s+1", kMalformed},
      {"2*(1+)", kMalformed},
      {"5/0", "除数不能为零"},
      {"5/0.0000001", "除数不能为零"},
      {"(1/0)+2", "除数不能为零"},
      {"5\\0.00000001", "整除除数不能为零"},
      {"5%0", "取余除数不能为零"},
      {"5 mod 0", "取余除数不能为零"},
      {"(1+2", kUnbalanced},
      {"1+2)", kUnbalanced},
      {"1)+(2", kUnbalanced},
      {"((1)", kUnbalanced},
  });
}

// No value to write back: the evaluation ends with an error instead of
// writing "inf" or "nan" into the text.
TEST(Formula, InfiniteAndUndefinedResultsAreErrors) {
  expectErrors({
      {"0^-1", kMalformed},
      {"(-8)^0.5", kMalformed},
      {"10^400", kMalformed},
      {"10^200*10^200", kMalformed},
      {"1+(10^308*10)", kMalformed},
  });
  const FormulaResult r = evaluateFormula(QString(400, u'9'));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, u8(kMalformed));
}

TEST(Formula, CleaningDropsForeignCharactersWhole) {
  // The fixture: these characters end in bytes that read as '\' and 't'.
  ASSERT_TRUE(gbk::encode(u8("運")).endsWith('\\'));
  ASSERT_TRUE(gbk::encode(u8("瞭")).endsWith('t'));
  const struct {
    const char* expression;
    const char* normalized;
    const char* value;
  } cases[] = {
      {"1 2 + 3", "12+3", "15"},
      {"1,2\r\n+　3元", "12+3", "15"},
      {"1運2", "12", "12"},
      {"1瞭0", "10", "10"},
      {"(1 + 2)(3)", "(1+2)*(3)", "9"},
      {"sin(30) mod 7 + cos 0", "s(30)%7+c0", "1.499999999987"},
      {"1＋2", "12", "12"},  // a full-width sign is foreign too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    const FormulaResult r = evaluateFormula(u8(c.expression));
    EXPECT_EQ(r.normalized, u8(c.normalized));
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.value, u8(c.value));
  }
  EXPECT_EQ(evaluateFormula(u8("1+x")).normalized, u8("1+"));
}

TEST(Formula, LengthLimitAppliesToTheCleanedText) {
  QString longest = u8("1");
  while (longest.size() + 2 <= kFormulaMaxLength) longest += u8("+1");
  const FormulaResult fits = evaluateFormula(longest);
  EXPECT_TRUE(fits.ok);
  EXPECT_EQ(fits.value, QString::number((longest.size() + 1) / 2));

  const FormulaResult tooLong = evaluateFormula(longest + u8("+1"));
  EXPECT_FALSE(tooLong.ok);
  EXPECT_EQ(tooLong.message, u8(kMalformed));

  EXPECT_TRUE(evaluateFormula(QString(5000, u' ') + u8("1+1")).ok);
}

}  // namespace
}  // namespace sa
