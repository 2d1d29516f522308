// Worksheets: the counted problem space against a brute-force enumeration over a grid of
// settings (carrying, borrowing, blanks, remainders, plain problems), the rules every drawn
// problem keeps, distinct problems on a page, the equal share among kinds and uniformity within
// them, the old rule of all problems equally likely, and the pages that cannot be filled as
// asked.
#include "chisquare.h"
#include "fixedgenerator.h"
#include "worksheet.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace tavrin;

// Lets QTest columns hold whole settings, single problems and lists of group settings.
Q_DECLARE_METATYPE(tavrin::WorksheetSettings)
Q_DECLARE_METATYPE(tavrin::Problem)
Q_DECLARE_METATYPE(std::vector<tavrin::WorksheetSettings>)

namespace {

// Settings from a short description: the operations as "+-*/", "3" for three operands. These
// keep the rule of all problems equally likely, allow plain problems, and give × and ÷ the same
// range as + and −, so that one range describes the whole page.
WorksheetSettings Settings(const char* operations, int smallest, int largest,
                           std::optional<int> largestResult, int count = 50) {
    // An operation is on when its character appears anywhere in the string. An empty string turns
    // all four off, which the mixed-only rows and the NoOperation fault row rely on.
    const std::string ops(operations);
    WorksheetSettings s;
    s.addition = ops.find('+') != std::string::npos;
    s.subtraction = ops.find('-') != std::string::npos;
    s.multiplication = ops.find('*') != std::string::npos;
    s.division = ops.find('/') != std::string::npos;
    s.threeOperands = ops.find('3') != std::string::npos;
    s.smallestOperand = smallest;
    s.largestOperand = largest;
    s.largestResult = largestResult;
    // The factor range copies the operand range, so × and ÷ draw from the same numbers as + and −
    // unless a row overrides it.
    s.smallestFactor = smallest;
    s.largestFactor = largest;
    s.problemCount = count;
    s.share = Share::Uniform;
    s.noTrivial = false;
    return s;
}

// Without a largest result the bound is 2^62, far above any sum or product of operands up to
// 10000, so comparing against it excludes nothing.
long long Limit(const WorksheetSettings& s) {
    return s.largestResult ? *s.largestResult : (1LL << 62);
}

// Written addition x + y: does some column carry?
bool Carries(long long x, long long y) {
    // Column digits are taken from the units upward by dividing both numbers by 10, and the loop
    // stops once both run out of digits. The incoming carry never needs adding, because the lowest
    // column that carries has none coming in. Example: 47 + 25 gives units 7 + 5 = 12, so true; 41
    // + 25 gives 1 + 5 and 4 + 2, so false.
    for (; x > 0 || y > 0; x /= 10, y /= 10) {
        if (x % 10 + y % 10 >= 10)
            return true;
    }
    return false;
}

// Written subtraction x − y (x >= y): does some column borrow?
bool Borrows(long long x, long long y) {
    // Only the columns where y still has digits are tested, since a column without a y digit
    // cannot start a borrow. The first borrow always happens at a column with no borrow coming in,
    // so comparing the digits alone is enough. Example: 503 − 78 gives units 3 < 8, so true.
    for (; y > 0; x /= 10, y /= 10) {
        if (x % 10 < y % 10)
            return true;
    }
    return false;
}

bool Keeps(DigitRule rule, bool happened) {
    // Any accepts either outcome. Require needs the carry or borrow to have happened, and every
    // other rule needs it not to have happened.
    return rule == DigitRule::Any || (rule == DigitRule::Require) == happened;
}

bool Chosen(Operator op, const WorksheetSettings& s) {
    return (op == Operator::Plus && s.addition) || (op == Operator::Minus && s.subtraction) ||
           (op == Operator::Times && s.multiplication) || (op == Operator::Divide && s.division);
}

// Does the equation hold with these numbers? A division with a remainder holds only with a
// remainder 1 .. divisor − 1.
bool Holds(const Problem& p, const std::array<long long, 3>& x, long long answer) {
    // For ÷, x[0] is the dividend, x[1] the divisor and answer the quotient. Example: 17 ÷ 5 =
    // 3……2 holds because 3 × 5 + 2 = 17 and 2 lies in 1..4. A divisor of 0 never holds, so a blank
    // divisor can never be filled by 0.
    const Operator first = p.operators[0];
    if (first == Operator::Divide) {
        if (x[1] == 0)
            return false;
        if (p.withRemainder)
            return p.remainder >= 1 && p.remainder < x[1] && x[0] == answer * x[1] + p.remainder;
        return x[0] == answer * x[1];
    }
    // × uses only the first two operands.
    if (first == Operator::Times)
        return x[0] * x[1] == answer;
    // Chains are worked left to right, with operators[i − 1] standing between x[i − 1] and x[i].
    // Any operator other than Plus subtracts here.
    long long value = x[0];
    for (int i = 1; i < p.operandCount; ++i)
        value += p.operators[i - 1] == Operator::Plus ? x[i] : -x[i];
    return value == answer;
}

// Whether a problem is one of 乘加, 乘减 or 带括号: three numbers with ×, or the second operation
// done first.
bool Mixed(const Problem& p) {
    // Chains made only of + and −, and done left to right, are not Mixed. Three operands with × in
    // either place, or with rightFirst set, are.
    return p.operandCount == 3 &&
           (p.rightFirst || p.operators[0] == Operator::Times || p.operators[1] == Operator::Times);
}

// Why a problem of 乘加, 乘减 or 带括号 breaks the settings, × before + and −, brackets first.
QString BrokenMixed(const Problem& p, const WorksheetSettings& s) {
    const long long limit = Limit(s);
    // A − result must reach smallestResult, and at least 1 under noTrivial, so that a − a = 0 and
    // a − a × b = 0 are refused. A + result only has to reach smallestResult.
    const long long floorMinus = std::max(s.smallestResult, s.noTrivial ? 1 : 0);
    // The lower bound follows the operator of the step being checked. That lets the same check
    // serve both the inner bracket and the whole result.
    const auto inLimits = [&](long long v, Operator op) {
        return v <= limit && v >= (op == Operator::Plus ? s.smallestResult : floorMinus);
    };
    // With tens set, an operand must be a whole ten. noTrivial refuses 0 as an operand.
    const auto operand = [&](long long v, bool tens) {
        return v >= s.smallestOperand && v <= s.largestOperand && !(s.noTrivial && v == 0) &&
               !(tens && v % 10 != 0);
    };
    // noTrivial refuses 0 and 1 as factors, so × 0 and × 1 are left out of 乘加 and 乘减.
    const auto factor = [&](long long v) {
        return v >= s.smallestFactor && v <= s.largestFactor && !(s.noTrivial && v <= 1);
    };
    // Mixed problems only ever ask for the result and never carry a remainder.
    if (p.blank != -1)
        return QStringLiteral("a number other than the result asked for");
    if (p.withRemainder)
        return QStringLiteral("remainder outside division");
    const std::array<long long, 3> x{p.operands[0], p.operands[1], p.operands[2]};
    const bool timesFirst = p.operators[0] == Operator::Times;
    const bool timesLast = p.operators[1] == Operator::Times;
    long long value = 0;
    if (timesFirst || timesLast) {
        if (timesFirst && timesLast)
            return QStringLiteral("two products");
        // With × first the problem is a × b ± c, done left to right, so rightFirst must be false.
        // With × second it is c ± a × b, stored with rightFirst true. Equal flags therefore mean
        // the × would not be worked first.
        if (timesFirst == p.rightFirst)
            return QStringLiteral("× not done first");
        const Operator op = timesFirst ? p.operators[1] : p.operators[0];
        if (op != Operator::Plus && op != Operator::Minus)
            return QStringLiteral("÷ beside ×");
        if (!(op == Operator::Plus ? s.multiplyAdd : s.multiplySubtract))
            return QStringLiteral("operation not chosen");
        // The factors are always a and b, and c is the number added or subtracted. c ± a × b is
        // stored as {c, a, b}. Example: {3, 4, 5} with − then × gives 3 − 20 = −17, which the
        // limits refuse.
        const long long a = timesFirst ? x[0] : x[1];
        const long long b = timesFirst ? x[1] : x[2];
        const long long c = timesFirst ? x[2] : x[0];
        if (!factor(a) || !factor(b))
            return QStringLiteral("factor out of range");
        if (!operand(c, false))
            return QStringLiteral("added number out of range");
        value = op == Operator::Plus ? a * b + c : (timesFirst ? a * b - c : c - a * b);
        if (!inLimits(value, op))
            return QStringLiteral("result out of limits");
    } else {
        if (!s.brackets)
            return QStringLiteral("brackets not chosen");
        // a + (b + c) equals a + b + c, so these brackets teach nothing and are refused. Every
        // other pair of signs changes the order that matters.
        if (p.operators[0] == Operator::Plus && p.operators[1] == Operator::Plus)
            return QStringLiteral("brackets that change nothing");
        for (const long long v : x) {
            if (!operand(v, s.wholeTens))
                return QStringLiteral("operand out of range");
        }
        // The inner bracket is checked against the limits with its own operator's floor before the
        // outer step. Example under noTrivial: 5 − (3 − 3) has an inner 0, below the floor of 1,
        // so it is refused.
        const long long inner = p.operators[1] == Operator::Plus ? x[1] + x[2] : x[1] - x[2];
        if (!inLimits(inner, p.operators[1]))
            return QStringLiteral("brackets out of limits");
        value = p.operators[0] == Operator::Plus ? x[0] + inner : x[0] - inner;
        if (!inLimits(value, p.operators[0]))
            return QStringLiteral("result out of limits");
    }
    if (value != p.answer)
        return QStringLiteral("wrong answer");
    return QString();
}

// Why a problem breaks the settings, from the rules as a parent reads them; an empty text when
// it keeps them.
QString Broken(const Problem& p, const WorksheetSettings& s) {
    // Mixed problems follow their own rules, so none of the chain, carry or blank checks below
    // apply to them.
    if (Mixed(p))
        return BrokenMixed(p, s);
    const long long limit = Limit(s);
    const Operator first = p.operators[0];
    const bool plusMinus = first == Operator::Plus || first == Operator::Minus;
    // × and ÷ always take two operands, and + and − take three exactly when threeOperands is set.
    if (p.operandCount != (plusMinus && s.threeOperands ? 3 : 2))
        return QStringLiteral("wrong number of operands");
    for (int i = 1; i < p.operandCount; ++i) {
        if (!Chosen(p.operators[i - 1], s))
            return QStringLiteral("operation not chosen");
    }
    std::array<long long, 3> x{p.operands[0], p.operands[1], p.operands[2]};
    if (plusMinus) {
        bool carried = false;
        bool borrowed = false;
        long long value = x[0];
        for (int i = 0; i < p.operandCount; ++i) {
            // The second range covers only the second operand of a two-operand problem. Chains
            // keep the main range for all three operands.
            const bool second = i == 1 && s.secondRange && p.operandCount == 2;
            if (x[i] < (second ? s.smallestSecond : s.smallestOperand) ||
                x[i] > (second ? s.largestSecond : s.largestOperand))
                return QStringLiteral("operand out of range");
            if (s.noTrivial && x[i] == 0)
                return QStringLiteral("+ 0 or − 0");
            if (s.wholeTens && x[i] % 10 != 0)
                return QStringLiteral("not a whole ten");
        }
        // The running value is checked after every step, so each partial result must stay within
        // the limits, not only the final one. Example: 8 − 9 + 5 stops at "below zero" after 8 −
        // 9, even though the final 4 would fit.
        for (int i = 1; i < p.operandCount; ++i) {
            const Operator op = p.operators[i - 1];
            if (op == Operator::Plus) {
                // Carrying is tested against the running value, so in 5 + 3 + 4 the question is
                // whether 8 + 4 carries. It does, because 8 + 4 = 12.
                carried = carried || Carries(value, x[i]);
                value += x[i];
            } else {
                if (value < x[i])
                    return QStringLiteral("below zero");
                borrowed = borrowed || Borrows(value, x[i]);
                value -= x[i];
            }
            if (value > limit)
                return QStringLiteral("above the largest result");
            if (value < s.smallestResult)
                return QStringLiteral("below the smallest result");
            if (s.noTrivial && op == Operator::Minus && value == 0)
                return QStringLiteral("a − a");
        }
        // The carry rule applies only when the problem has a +, and the borrow rule only when it
        // has a −. So a rule that forbids carrying leaves pure subtraction alone.
        const bool adds = std::count(p.operators.begin(), p.operators.begin() + p.operandCount - 1,
                                     Operator::Plus) > 0;
        const bool subtracts =
            std::count(p.operators.begin(), p.operators.begin() + p.operandCount - 1,
                       Operator::Minus) > 0;
        if (adds && !Keeps(s.carry, carried))
            return QStringLiteral("carry rule");
        if (subtracts && !Keeps(s.borrow, borrowed))
            return QStringLiteral("borrow rule");
        if (p.withRemainder)
            return QStringLiteral("remainder outside division");
    } else {
        const auto factor = [&](long long v) {
            return v >= s.smallestFactor && v <= s.largestFactor;
        };
        if (first == Operator::Times) {
            // With oneDigitFactor the second factor must lie in 1..9 whatever the factor range is.
            // The first factor stays in the factor range.
            const bool second = s.oneDigitFactor ? x[1] >= 1 && x[1] <= 9 : factor(x[1]);
            if (!factor(x[0]) || !second)
                return QStringLiteral("factor out of range");
            if (s.noTrivial && (x[0] <= 1 || x[1] <= 1))
                return QStringLiteral("× 0 or × 1");
            if (p.withRemainder)
                return QStringLiteral("remainder outside division");
        } else {
            // For ÷ it is the divisor and the quotient that must lie in the factor range; the
            // dividend is not checked against any range. Example with factors 2..5: 17 ÷ 5 = 3……2
            // passes.
            if (!factor(x[1]) || !factor(p.answer))
                return QStringLiteral("divisor or quotient out of range");
            // The remainder setting is exact. With it on, every division must have a remainder;
            // with it off, none may.
            if (p.withRemainder != s.remainder)
                return QStringLiteral("remainder not as set");
            if (s.noTrivial) {
                if (x[1] == 1 || x[0] == x[1] || x[0] == 0)
                    return QStringLiteral("÷ 1, a ÷ a or 0 ÷ a");
                // A remainder with quotient 0, such as 3 ÷ 5 = 0……3, counts as too plain.
                if (p.withRemainder && p.answer == 0)
                    return QStringLiteral("quotient 0");
            }
        }
    }
    // The rule that operands differ only concerns two-operand problems. Chains such as 3 + 3 − 2
    // stay allowed.
    if (s.differentOperands && p.operandCount == 2 && x[0] == x[1])
        return QStringLiteral("the two operands the same");
    if (!Holds(p, x, p.answer))
        return QStringLiteral("wrong answer");
    // blank −1 means the result is asked for, which Form::Unknown refuses. Form::Result refuses
    // any blank, and Form::Mixed takes both.
    if (p.blank == -1) {
        if (s.form == Form::Unknown)
            return QStringLiteral("result asked for");
    } else {
        if (s.form == Form::Result || p.blank < 0 || p.blank >= p.operandCount)
            return QStringLiteral("operand asked for");
        // The blank must have one answer among all numbers, not only those in range. With +
        // and − it always has; ____ × 0 = 0 fits every number and 3 ÷ ____ = 0……3 every one
        // above 3, so a second fit shows up near the answer or near 0.
        if (!plusMinus) {
            // Each candidate from 20 below to 20 above the true value, and each from 0 to 20,
            // replaces the blank and is tested with Holds. Example: ____ × 0 = 0 with true value 5
            // fits every v in 0..25, so there are 21 fits and the problem is refused.
            std::set<long long> fits;
            const long long answer = x[p.blank];
            for (long long v = std::max(0LL, answer - 20); v <= answer + 20; ++v) {
                std::array<long long, 3> y = x;
                y[p.blank] = v;
                if (Holds(p, y, p.answer))
                    fits.insert(v);
            }
            for (long long v = 0; v <= 20; ++v) {
                std::array<long long, 3> y = x;
                y[p.blank] = v;
                if (Holds(p, y, p.answer))
                    fits.insert(v);
            }
            if (fits.size() != 1)
                return QStringLiteral("blank without one answer");
        }
    }
    return QString();
}

// Every allowed problem: every choice of operators, operands, remainder and asked-for number,
// kept when Broken finds nothing wrong with it.
std::vector<Problem> Enumerate(const WorksheetSettings& s) {
    std::vector<Problem> all;
    // Each candidate is tried once per position asked for, from −1 (the result) through the last
    // operand. Only the versions Broken accepts are kept.
    const auto keep = [&](Problem p) {
        for (int blank = -1; blank < p.operandCount; ++blank) {
            p.blank = blank;
            if (Broken(p, s).isEmpty())
                all.push_back(p);
        }
    };
    const std::vector<Operator> signs{Operator::Plus, Operator::Minus};
    const int lo = s.smallestOperand;
    const int hi = s.largestOperand;
    // Every number either range holds, each problem then checked against both.
    const int blo = s.secondRange ? std::min(lo, s.smallestSecond) : lo;
    const int bhi = s.secondRange ? std::max(hi, s.largestSecond) : hi;
    for (int a = lo; a <= hi; ++a) {
        for (int b = blo; b <= bhi; ++b) {
            if (!s.threeOperands) {
                // The fields are operands, operators, operand count and answer. A two-operand
                // problem's second operator is an unused Plus.
                keep({{a, b, 0}, {Operator::Plus, Operator::Plus}, 2, a + b});
                // Differences are only built with a ≥ b, so no candidate goes below zero.
                if (a >= b)
                    keep({{a, b, 0}, {Operator::Minus, Operator::Plus}, 2, a - b});
                continue;
            }
            // A chain's second operand must lie in the main range, even though b ran over both
            // ranges.
            if (b < lo || b > hi)
                continue;
            for (int c = lo; c <= hi; ++c) {
                for (Operator first : signs) {
                    for (Operator second : signs) {
                        const int v = first == Operator::Plus ? a + b : a - b;
                        const int w = second == Operator::Plus ? v + c : v - c;
                        // Only candidates with non-negative partial and final results are built.
                        // Broken handles the result limits and the carry and borrow rules.
                        if (v >= 0 && w >= 0)
                            keep({{a, b, c}, {first, second}, 3, w});
                    }
                }
            }
        }
    }
    // 乘加 and 乘减 in both orders, and a ± (b ± c), when chosen (Broken refuses them else).
    const bool products = s.multiplyAdd || s.multiplySubtract;
    // The products flag sits in the loop condition, so nothing is built unless 乘加 or 乘减 is chosen.
    // Each a, b, c gives up to four shapes: a × b + c, c + a × b, a × b − c and c − a × b.
    for (int a = s.smallestFactor; products && a <= s.largestFactor; ++a) {
        for (int b = s.smallestFactor; b <= s.largestFactor; ++b) {
            for (int c = s.smallestOperand; c <= s.largestOperand; ++c) {
                keep({{a, b, c}, {Operator::Times, Operator::Plus}, 3, a * b + c});
                // After the answer come withRemainder (false), remainder (0), blank (−1) and
                // rightFirst (true). That marks c + a × b, stored as {c, a, b}, as having its
                // second operation done first.
                keep({{c, a, b},
                      {Operator::Plus, Operator::Times},
                      3,
                      c + a * b,
                      false,
                      0,
                      -1,
                      true});
                // Differences are only built when they cannot go below zero, in either order.
                if (a * b >= c)
                    keep({{a, b, c}, {Operator::Times, Operator::Minus}, 3, a * b - c});
                if (c >= a * b)
                    keep({{c, a, b},
                          {Operator::Minus, Operator::Times},
                          3,
                          c - a * b,
                          false,
                          0,
                          -1,
                          true});
            }
        }
    }
    // The brackets candidates a ± (b ± c) all use the main operand range and carry rightFirst
    // true. Broken refuses them unless brackets are chosen.
    for (int a = lo; s.brackets && a <= hi; ++a) {
        for (int b = lo; b <= hi; ++b) {
            for (int c = lo; c <= hi; ++c) {
                for (Operator first : signs) {
                    for (Operator second : signs) {
                        const int inner = second == Operator::Plus ? b + c : b - c;
                        const int w = first == Operator::Plus ? a + inner : a - inner;
                        if (inner >= 0 && w >= 0)
                            keep({{a, b, c}, {first, second}, 3, w, false, 0, -1, true});
                    }
                }
            }
        }
    }
    // With 乘一位数 the second factor also over 1 .. 9, which the divisor's rules then refuse.
    const int flo = s.oneDigitFactor ? std::min(s.smallestFactor, 1) : s.smallestFactor;
    // Example with factors 10..20 and oneDigitFactor: b runs over 1..20. As a divisor, b must lie
    // in the factor range, so Broken refuses the extra values 1..9 for ÷.
    const int fhi = s.oneDigitFactor ? std::max(s.largestFactor, 9) : s.largestFactor;
    for (int a = s.smallestFactor; a <= s.largestFactor; ++a) {
        for (int b = flo; b <= fhi; ++b) {
            keep({{a, b, 0}, {Operator::Times, Operator::Plus}, 2, a * b});
            // b is the divisor, a the quotient.
            for (int r = 0; r < std::max(b, 1); ++r) {
                Problem p{{a * b + r, b, 0}, {Operator::Divide, Operator::Plus}, 2, a};
                p.withRemainder = r > 0;
                p.remainder = r;
                keep(p);
            }
        }
    }
    return all;
}

Kind KindOf(const Problem& p) {
    // Among mixed problems, one with no × is a bracket problem. One with a × is 乘加 when its other
    // sign is +, and 乘减 otherwise.
    if (Mixed(p)) {
        if (p.operators[0] != Operator::Times && p.operators[1] != Operator::Times)
            return Kind::Brackets;
        return p.operators[0] == Operator::Plus || p.operators[1] == Operator::Plus
                   ? Kind::MultiplyAdd
                   : Kind::MultiplySubtract;
    }
    if (p.operandCount == 3) {
        // A chain with two different signs, such as 12 − 4 + 3, is ChainMixed, whichever sign
        // comes first.
        if (p.operators[0] != p.operators[1])
            return Kind::ChainMixed;
        return p.operators[0] == Operator::Plus ? Kind::ChainAdd : Kind::ChainSubtract;
    }
    switch (p.operators[0]) {
    case Operator::Plus:
        return Kind::Add;
    case Operator::Minus:
        return Kind::Subtract;
    case Operator::Times:
        return Kind::Multiply;
    case Operator::Divide:
        return Kind::Divide;
    }
    // This is reached only for an operator outside the four cases.
    return Kind::Add;
}

// What tells two problems apart: the problem as set and as answered.
std::string Key(const Problem& p) {
    // Problems that share an equation but ask for different numbers differ in their problem text.
    // So 7 + ____ = 12 and 7 + 5 = ____ get different keys.
    return ProblemText(p) + " | " + AnswerText(p);
}

// The space, listed: every problem of every kind, each checked against the rules and its kind.
std::map<Kind, std::set<std::string>> Listed(const WorksheetSettings& settings) {
    // Every problem in each kind is fetched by its index. qFatal stops the whole run on a problem
    // that breaks the rules, belongs to another kind or appears twice in its kind. The kind sizes
    // must also add up to the size of the whole space.
    const ProblemSpace space(settings);
    std::map<Kind, std::set<std::string>> listed;
    std::uint64_t total = 0;
    for (std::size_t k = 0; k < space.kindCount(); ++k) {
        std::set<std::string>& kind = listed[space.kind(k)];
        for (std::uint64_t i = 0; i < space.kindSize(k); ++i) {
            const Problem p = space.kindProblem(k, i);
            const QString broken = Broken(p, settings);
            if (!broken.isEmpty())
                qFatal("%s: %s", qPrintable(broken), Key(p).c_str());
            if (KindOf(p) != space.kind(k))
                qFatal("of another kind: %s", Key(p).c_str());
            if (!kind.insert(Key(p)).second)
                qFatal("twice: %s", Key(p).c_str());
        }
        total += space.kindSize(k);
    }
    if (total != space.size())
        qFatal("kinds and the whole space differ in size");
    return listed;
}

// Kinds that the enumeration never reaches get no entry at all. That is why Listed's result goes
// through NonEmpty before the two are compared.
std::map<Kind, std::set<std::string>> Allowed(const WorksheetSettings& settings) {
    std::map<Kind, std::set<std::string>> allowed;
    for (const Problem& p : Enumerate(settings))
        allowed[KindOf(p)].insert(Key(p));
    return allowed;
}

// Drops the kinds without problems, which the space lists and the enumeration cannot.
std::map<Kind, std::set<std::string>> NonEmpty(std::map<Kind, std::set<std::string>> kinds) {
    // This removes each kind whose set of problems is empty.
    std::erase_if(kinds, [](const auto& kind) { return kind.second.empty(); });
    return kinds;
}

} // namespace

class TestWorksheet : public QObject {
    Q_OBJECT

private slots:
    // Small spaces, where every problem can be listed: the space holds each allowed problem
    // exactly once and nothing else.
    void spaceHoldsExactlyTheAllowedProblems_data() {
        QTest::addColumn<WorksheetSettings>("settings");
        // An empty optional means no largest result, so Limit's huge bound applies.
        QTest::newRow("addition, no limit") << Settings("+", 0, 10, {});
        QTest::newRow("addition within 10") << Settings("+", 1, 10, 10);
        QTest::newRow("subtraction, results up to 5") << Settings("-", 0, 12, 5);
        QTest::newRow("multiplication, 0 to 12") << Settings("*", 0, 12, 30);
        // A divisor of 0 is in range here but never holds, so those divisions are counted nowhere.
        QTest::newRow("division with 0 in range") << Settings("/", 0, 24, 6);
        // These are the default settings with × and ÷ added. They test whatever defaults
        // WorksheetSettings has, rather than the uniform share that Settings sets.
        QTest::newRow("everything, defaults otherwise") << [] {
            WorksheetSettings s = WorksheetSettings{};
            s.multiplication = s.division = true;
            return s;
        }();
        QTest::newRow("division, operands from 5") << Settings("/", 5, 40, {});
        QTest::newRow("all four within 9") << Settings("+-*/", 0, 9, 9);
        QTest::newRow("range 0 to 0") << Settings("+-*/", 0, 0, {});
        // With a largest result of 0, only 0 + 0 and 0 − 0 style problems remain, in both forms
        // the defaults allow.
        QTest::newRow("largest result 0") << Settings("+-", 0, 5, 0);
        QTest::newRow("largest result below every sum") << Settings("+", 5, 10, 9);
        QTest::newRow("three operands, + and -") << Settings("+-3", 0, 8, 10);
        QTest::newRow("three operands, + only") << Settings("+3", 1, 6, 12);
        QTest::newRow("three operands, - only, no limit") << Settings("-3", 0, 9, {});
        QTest::newRow("three operands beside * and /") << Settings("+-*/3", 2, 7, 20);
        QTest::newRow("three operands, range 0 to 0") << Settings("+-3", 0, 0, 0);
        // This adds a smallest result, distinct operands and noTrivial to settings built by
        // Settings, in that order.
        const auto with = [](WorksheetSettings s, int smallestResult, bool different, bool plain) {
            s.smallestResult = smallestResult;
            s.differentOperands = different;
            s.noTrivial = plain;
            return s;
        };
        QTest::newRow("+ and − from 8, operands differ")
            << with(Settings("+-", 0, 10, 15), 8, true, false);
        QTest::newRow("plain − leaves out a − a") << with(Settings("-", 0, 12, {}), 0, false, true);
        QTest::newRow("chains with every step from 5")
            << with(Settings("+-3", 0, 8, 12), 5, false, true);
        // 十几减几: the minuend comes from 11..19 and the subtrahend from the second range 0..9, and a
        // borrow is required. So 13 − 5 is kept and 15 − 3 is not.
        WorksheetSettings teens = with(Settings("-", 11, 19, {}), 0, false, true);
        teens.secondRange = true;
        teens.smallestSecond = 0;
        teens.largestSecond = 9;
        teens.borrow = DigitRule::Require;
        QTest::newRow("十几减几 with borrowing") << teens;
        WorksheetSettings wide = with(Settings("+-", 10, 99, 100), 0, false, true);
        wide.secondRange = true;
        wide.smallestSecond = 1;
        wide.largestSecond = 9;
        QTest::newRow("两位数加减一位数") << wide;
        // Chains ignore the second range, so its 20..30 must leave a three-operand page unchanged.
        WorksheetSettings chained = with(Settings("+-3", 0, 6, 10), 0, false, false);
        chained.secondRange = true;
        chained.smallestSecond = 20;
        chained.largestSecond = 30;
        QTest::newRow("chains keep one range") << chained;
        WorksheetSettings tens = with(Settings("+-", 0, 100, 100), 0, false, true);
        tens.wholeTens = true;
        QTest::newRow("整十数加减") << tens;
        // Whole tens only carry and borrow in the tens column or above, so 50 + 60 carries and 70
        // − 30 does not borrow.
        tens.carry = DigitRule::Require;
        tens.borrow = DigitRule::Forbid;
        QTest::newRow("整十数 with carrying, without borrowing") << tens;
        WorksheetSettings tensChained = with(Settings("+-3", 5, 45, 95), 0, false, false);
        tensChained.wholeTens = true;
        QTest::newRow("整十数 in chains") << tensChained;
        // 乘加, 乘减 and 带括号, alone and beside the others, plain or not, with result limits.
        const auto mixed = [&](const char* ops, int largest, std::optional<int> limit, bool add,
                               bool subtract, bool brackets, int smallestResult, bool plain) {
            WorksheetSettings s =
                with(Settings(ops, 0, largest, limit), smallestResult, false, plain);
            s.multiplyAdd = add;
            s.multiplySubtract = subtract;
            s.brackets = brackets;
            s.smallestFactor = 0;
            s.largestFactor = 6;
            return s;
        };
        QTest::newRow("乘加 and 乘减 within 30") << mixed("", 12, 30, true, true, false, 0, false);
        QTest::newRow("乘减, plain, results from 3")
            << mixed("", 12, {}, false, true, false, 3, true);
        QTest::newRow("带括号 within 15") << mixed("", 9, 15, false, false, true, 0, false);
        QTest::newRow("带括号, plain, from 4") << mixed("", 10, 12, false, false, true, 4, true);
        WorksheetSettings bracketTens = mixed("", 40, 60, false, false, true, 0, true);
        bracketTens.wholeTens = true;
        bracketTens.share = Share::Equal;
        // The lambda copies bracketTens and turns on 乘加 as well, so bracket problems of whole tens
        // sit beside 乘加 under the equal share.
        QTest::newRow("带括号 of whole tens, 乘加 beside them") << [](WorksheetSettings s) {
            s.multiplyAdd = true;
            return s;
        }(bracketTens);
        WorksheetSettings all = mixed("+-*/3", 8, 20, true, true, true, 0, true);
        all.form = Form::Mixed;
        all.share = Share::Equal;
        QTest::newRow("every kind, 混合") << all;
        // 乘一位数 over 0..30 with ÷ beside it: the second factor of a product runs over 1..9, while a
        // divisor keeps to the factor range.
        WorksheetSettings oneDigit = with(Settings("*/", 0, 30, {}), 0, false, false);
        oneDigit.oneDigitFactor = true;
        oneDigit.form = Form::Mixed;
        QTest::newRow("乘一位数 over 0..30, ÷ beside it") << oneDigit;
        oneDigit.noTrivial = true;
        oneDigit.differentOperands = true;
        // With the smallest factor at 10, the first factor of a product has at least two digits.
        oneDigit.smallestFactor = 10;
        QTest::newRow("两位数乘一位数, plain, operands differ") << oneDigit;
        QTest::newRow("× and ÷ with different operands, 0 in range")
            << with(Settings("*/", 0, 7, {}), 0, true, false);
    }
    void spaceHoldsExactlyTheAllowedProblems() {
        QFETCH(WorksheetSettings, settings);
        // NonEmpty is applied only to the listed side, because Allowed never creates an entry for
        // an empty kind.
        QCOMPARE(NonEmpty(Listed(settings)), Allowed(settings));
    }

    // The same over a grid of every rule on small ranges that still have carrying and
    // borrowing: + and − in two ranges, × and ÷ in two, each rule in every setting where it
    // applies, with the equal share, whose kinds must each be listed exactly.
    void gridAgreesWithEnumeration() {
        struct Range {
            int lo, hi;
            std::optional<int> limit;
        };
        // Each range gives a lowest operand, a highest one and an optional limit. The range
        // 88..131 with results up to 205 brings carries and borrows into the hundreds column.
        const std::vector<Range> twoRanges{{0, 23, 30}, {6, 31, {}}, {88, 131, 205}};
        const std::vector<Range> threeRanges{{0, 13, 17}, {6, 19, {}}};
        const std::vector<std::pair<int, int>> factors{{0, 6}, {1, 9}};
        const std::vector<DigitRule> rules{DigitRule::Any, DigitRule::Require, DigitRule::Forbid};
        // The smallest result and operands that must differ, each alone and both together.
        struct Extra {
            int smallestResult;
            bool different;
            bool secondRange;
            bool tens;
        };
        // The second operand of two in a range of its own (3 .. 12), which chains leave aside,
        // and operands of whole tens.
        const std::vector<Extra> extras{{0, false, false, false}, {7, false, false, false},
                                        {0, true, false, false},  {12, true, true, false},
                                        {0, false, true, false},  {0, false, false, true},
                                        {11, true, true, true}};
        // This counts the settings compared, for the closing qInfo line.
        int settingsTried = 0;
        for (const char* ops : {"+", "-", "+-", "+-3", "+3", "-3", "*/"}) {
            const std::string o(ops);
            const bool plusMinus = o.find_first_of("+-") != std::string::npos;
            const bool chain = o.find('3') != std::string::npos;
            // × and ÷ get a dummy operand range of 1..1. Broken checks only factors for them, so
            // the operand range never matters there.
            for (const Range& r :
                 plusMinus ? (chain ? threeRanges : twoRanges) : std::vector<Range>{{1, 1, {}}}) {
                // + and − get a fixed factor range of 1..9, which none of their problems use. ×
                // and ÷ are tried with factors 0..6 and 1..9.
                for (const auto& [flo, fhi] :
                     plusMinus ? std::vector<std::pair<int, int>>{{1, 9}} : factors) {
                    for (const bool plain : {false, true}) {
                        // Carry rules vary only when + is chosen and borrow rules only when − is
                        // chosen. Otherwise the single value Any keeps the grid from repeating the
                        // same settings.
                        for (const DigitRule carry : o.find('+') != std::string::npos
                                                         ? rules
                                                         : std::vector{DigitRule::Any}) {
                            for (const DigitRule borrow : o.find('-') != std::string::npos
                                                              ? rules
                                                              : std::vector{DigitRule::Any}) {
                                for (const Form form : {Form::Result, Form::Unknown, Form::Mixed}) {
                                    for (const bool remainder : plusMinus
                                                                    ? std::vector{false}
                                                                    : std::vector{false, true}) {
                                        for (const Extra& extra : extras) {
                                            // The smallest result, operands that differ and the
                                            // second range are crossed with every other rule in
                                            // the form that asks for every number, with 不出简单题.
                                            if (&extra != &extras.front() &&
                                                (form != Form::Mixed || !plain))
                                                continue;
                                            WorksheetSettings s =
                                                Settings(ops, r.lo, r.hi, r.limit);
                                            s.smallestResult = extra.smallestResult;
                                            s.differentOperands = extra.different;
                                            s.secondRange = extra.secondRange;
                                            s.wholeTens = extra.tens;
                                            // The second range of 3..12 is set every time but
                                            // applies only when extra.secondRange is true.
                                            s.smallestSecond = 3;
                                            s.largestSecond = 12;
                                            s.smallestFactor = flo;
                                            s.largestFactor = fhi;
                                            // Under the equal share the space lists its problems
                                            // kind by kind, so each kind must match the
                                            // enumeration exactly.
                                            s.share = Share::Equal;
                                            s.noTrivial = plain;
                                            s.carry = carry;
                                            s.borrow = borrow;
                                            s.form = form;
                                            s.remainder = remainder;
                                            const auto listed = NonEmpty(Listed(s));
                                            const auto allowed = Allowed(s);
                                            // The failing settings are printed before QCOMPARE
                                            // stops the test, because the comparison alone would
                                            // not show which point of the grid failed.
                                            if (listed != allowed) {
                                                qWarning(
                                                    "%s %d..%d factors %d..%d plain %d carry %d "
                                                    "borrow %d form %d remainder %d results "
                                                    "from %d different %d tens %d",
                                                    ops, r.lo, r.hi, flo, fhi, plain, int(carry),
                                                    int(borrow), int(form), remainder,
                                                    extra.smallestResult, extra.different,
                                                    extra.tens);
                                            }
                                            QCOMPARE(listed, allowed);
                                            ++settingsTried;
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        qInfo("%d settings agree", settingsTried);
    }

    // Drawn pages, on large ranges too: every problem keeps the rules, and a page repeats no
    // problem unless the space is smaller than the page, and then only after all have come.
    void pagesKeepTheRules_data() {
        QTest::addColumn<WorksheetSettings>("settings");
        QTest::addColumn<int>("pages");
        QTest::newRow("defaults") << WorksheetSettings{} << 200;
        // 500 problems a page over operands up to 10000 checks the rules on spaces too large to
        // enumerate.
        QTest::newRow("addition to 10000, 500 a page") << Settings("+", 0, 10000, {}, 500) << 20;
        QTest::newRow("subtraction, results up to 100") << Settings("-", 0, 10000, 100, 500) << 20;
        QTest::newRow("multiplication, no limit") << Settings("*", 0, 10000, {}, 500) << 20;
        QTest::newRow("division to 10000") << Settings("/", 0, 10000, {}, 500) << 20;
        QTest::newRow("division, quotients up to 9") << Settings("/", 1, 81, 9, 100) << 50;
        QTest::newRow("three operands to 10000") << Settings("+-3", 0, 10000, 10000, 500) << 20;
        QTest::newRow("three operands within 20") << Settings("+-3", 1, 20, 20, 100) << 100;
        QTest::newRow("everything within 100") << Settings("+-*/3", 0, 100, 100, 300) << 50;
        // With every operand 0, only 0 + 0, 0 − 0 and 0 × 0 exist, since 0 ÷ 0 never holds. A page
        // of 7 therefore repeats them.
        QTest::newRow("range 0 to 0") << Settings("+-*/", 0, 0, {}, 7) << 20;
        // The pairs a + b ≤ 4 over 0..4 number 1 + 2 + 3 + 4 + 5 = 15. A page of 14 stays just
        // inside the space, and a page of 16 must repeat one problem.
        QTest::newRow("space just above the page") << Settings("+", 0, 4, 4, 14) << 200;
        QTest::newRow("space just below the page") << Settings("+", 0, 4, 4, 16) << 200;
        // Every option at once, with factors up to 10000, the equal share and noTrivial, sets the
        // drawn pages against the hardest combination of rules.
        const auto everything = [](const char* ops, int largest, DigitRule carry, DigitRule borrow,
                                   Form form, bool remainder) {
            WorksheetSettings s = Settings(ops, 0, largest, {}, 500);
            s.share = Share::Equal;
            s.noTrivial = true;
            s.smallestFactor = 0;
            s.largestFactor = 10000;
            s.carry = carry;
            s.borrow = borrow;
            s.form = form;
            s.remainder = remainder;
            return s;
        };
        using R = DigitRule;
        QTest::newRow("equal share, every option, to 10000")
            << everything("+-*/3", 10000, R::Require, R::Require, Form::Mixed, true) << 10;
        QTest::newRow("equal share, no carrying or borrowing, to 10000")
            << everything("+-*/", 10000, R::Forbid, R::Forbid, Form::Unknown, false) << 10;
        QTest::newRow("equal share, chains without carrying, to 100")
            << everything("+-3", 100, R::Forbid, R::Require, Form::Result, false) << 20;
        QTest::newRow("equal share, the defaults") << WorksheetSettings{} << 100;
        // 乘加, 乘减 and 带括号 beside +. noTrivial is on exactly when the share is equal.
        const auto mixedKinds = [](int largest, std::optional<int> limit, int factor, Share share) {
            WorksheetSettings s = Settings("+", 0, largest, limit, 500);
            s.multiplyAdd = s.multiplySubtract = s.brackets = true;
            s.smallestFactor = 0;
            s.largestFactor = factor;
            s.share = share;
            s.noTrivial = share == Share::Equal;
            return s;
        };
        QTest::newRow("乘加, 乘减, 带括号 to 10000")
            << mixedKinds(10000, {}, 100, Share::Uniform) << 10;
        QTest::newRow("乘加, 乘减, 带括号 within 100, equal share")
            << mixedKinds(100, 100, 9, Share::Equal) << 20;
        // Every drill of 常用练习 keeps its own rules, those of per-number ranges and whole tens
        // among them.
        const std::vector<std::string_view> drills = PresetNames();
        for (std::size_t i = 0; i < drills.size(); ++i)
            QTest::newRow(std::string(drills[i]).c_str())
                << WithPreset(WorksheetSettings{}, i) << 50;
    }
    void pagesKeepTheRules() {
        QFETCH(WorksheetSettings, settings);
        QFETCH(int, pages);
        // A fixed key makes every run draw the same pages.
        PressGenerator generator = FixedGenerator(20240601u);
        const std::uint64_t possible = ProblemSpace(settings).size();
        const bool equal = settings.share == Share::Equal;
        const auto asked = std::uint64_t(settings.problemCount);
        for (int page = 0; page < pages; ++page) {
            const Worksheet sheet = DrawWorksheet(settings, generator);
            QCOMPARE(sheet.possible, possible);
            // Under the equal share a page holds no more than the space has. Under the uniform
            // share it always holds as many as asked, repeating where it must.
            QCOMPARE(std::uint64_t(sheet.problems.size()),
                     equal ? std::min(asked, possible) : asked);
            if (!equal)
                QCOMPARE(WorksheetNotice(settings, sheet).empty(), possible >= asked);
            std::map<std::string, int> seen;
            for (std::size_t i = 0; i < sheet.problems.size(); ++i) {
                const Problem& p = sheet.problems[i];
                QVERIFY2(Broken(p, settings).isEmpty(),
                         qPrintable(Broken(p, settings) + u' ' + Key(p).c_str()));
                // Each pass through the space finishes before the next begins.
                const int times = ++seen[Key(p)];
                // The i-th problem, counting from 0, must be the (i / possible + 1)-th showing of
                // its key. Example: with 15 possible and a page of 16, problems 0..14 are all
                // first showings and problem 15 is a second.
                QVERIFY2(std::uint64_t(times) == i / possible + 1, Key(p).c_str());
            }
        }
    }

    // A page of one problem, drawn many times: every problem is equally likely, whatever its
    // operation, so an operation comes up in proportion to its problems.
    void problemsAreEquallyLikely_data() {
        QTest::addColumn<WorksheetSettings>("settings");
        QTest::newRow("one shape") << Settings("+", 0, 3, 3, 1);
        // + and ÷ over 0..3 hold different numbers of problems. Equal odds per problem therefore
        // give the two operations unequal odds.
        QTest::newRow("two shapes of unequal size") << Settings("+/", 0, 3, 3, 1);
        QTest::newRow("three operands") << Settings("+-3", 0, 2, 3, 1);
        WorksheetSettings mixed = Settings("", 0, 2, 3, 1);
        mixed.multiplySubtract = mixed.brackets = true;
        QTest::newRow("乘减 and 带括号") << mixed;
    }
    void problemsAreEquallyLikely() {
        QFETCH(WorksheetSettings, settings);
        const std::vector<Problem> all = Enumerate(settings);
        // Each problem is expected about 1000 times.
        const int draws = 1000 * int(all.size());
        std::map<std::string, int> seen;
        PressGenerator generator = FixedGenerator(4242u);
        for (int i = 0; i < draws; ++i)
            ++seen[ProblemText(DrawWorksheet(settings, generator).problems.at(0))];
        std::vector<double> observed, expected;
        for (const Problem& p : all) {
            observed.push_back(seen[ProblemText(p)]);
            expected.push_back(double(draws) / double(all.size()));
        }
        // Every allowed problem must come up at least once, and nothing else may.
        QCOMPARE(int(seen.size()), int(all.size()));
        const double statistic = ChiSquare(observed, expected);
        // The statistic is compared with Critical at one degree of freedom fewer than the number
        // of problems.
        QVERIFY2(statistic < Critical(int(all.size()) - 1), QByteArray::number(statistic));
    }

    // Pages of 3 out of 10 problems: all 120 sets are equally likely, and so is each problem in
    // the first place.
    void pagesAreEquallyLikelySets() {
        // The sums a + b ≤ 3 over 0..3 number 1 + 2 + 3 + 4 = 10, and 10 choose 3 gives the 120
        // sets.
        const WorksheetSettings settings = Settings("+", 0, 3, 3, 3);
        const std::vector<Problem> all = Enumerate(settings);
        QCOMPARE(int(all.size()), 10);
        const int pages = 120 * 300;
        std::map<std::vector<std::string>, int> sets;
        std::map<std::string, int> first;
        PressGenerator generator = FixedGenerator(777u);
        for (int i = 0; i < pages; ++i) {
            std::vector<std::string> texts;
            for (const Problem& p : DrawWorksheet(settings, generator).problems)
                texts.push_back(ProblemText(p));
            // The first problem is counted before sorting. Sorting then turns the page's order
            // into its set, so the same three problems in any order count as one set.
            ++first[texts[0]];
            std::sort(texts.begin(), texts.end());
            ++sets[texts];
        }
        QCOMPARE(int(sets.size()), 120);
        std::vector<double> observed, expected;
        for (const auto& [set, count] : sets) {
            observed.push_back(count);
            expected.push_back(pages / 120.0);
        }
        QVERIFY2(ChiSquare(observed, expected) < Critical(119),
                 QByteArray::number(ChiSquare(observed, expected)));
        observed.clear();
        expected.clear();
        for (const auto& [text, count] : first) {
            observed.push_back(count);
            expected.push_back(pages / 10.0);
        }
        QCOMPARE(int(observed.size()), 10);
        QVERIFY2(ChiSquare(observed, expected) < Critical(9),
                 QByteArray::number(ChiSquare(observed, expected)));
    }

    // The equal share: kinds differ by at most one, a kind short of its share gives all it has
    // and the others make up the page, and the window is told which kinds were short.
    void equalShare_data() {
        QTest::addColumn<WorksheetSettings>("settings");
        // The given list follows the order of the kinds. A fixed count means that kind must give
        // exactly that many, and −1 means it shares the rest.
        QTest::addColumn<QList<int>>("given"); // in the order of the kinds; -1: share, ±1
        QTest::addColumn<QString>("notice");
        WorksheetSettings four;
        four.multiplication = four.division = true;
        QTest::newRow("+ − × ÷, 50 problems") << four << QList<int>{-1, -1, -1, -1} << QString();
        WorksheetSettings chains = four;
        chains.threeOperands = true;
        // emplace returns the new value, so the largest operand and the largest result both become
        // 100.
        chains.largestOperand = chains.largestResult.emplace(100);
        QTest::newRow("chains beside × and ÷")
            << chains << QList<int>{-1, -1, -1, -1, -1} << QString();
        // Divisors and quotients of 2 or 3 give the 4 division problems the notice counts.
        // Addition makes up the other 46 of the 50.
        WorksheetSettings shortDivision;
        shortDivision.subtraction = false;
        shortDivision.division = true;
        shortDivision.smallestFactor = 2;
        shortDivision.largestFactor = 3;
        QTest::newRow("÷ short of its share")
            << shortDivision << QList<int>{46, 4}
            << QString("除法题只有 4 道，少于平均分到的 25 道，其余由别的运算补上。");
        // Operands up to 2 leave addition with 4 problems too. The 8 problems in all fall short of
        // the 20 asked, which is why the notice has three lines.
        WorksheetSettings allShort = shortDivision;
        allShort.largestOperand = 2;
        allShort.problemCount = 20;
        QTest::newRow("every kind short")
            << allShort << QList<int>{4, 4}
            << QString("符合设置的题目只有 8 道，少于题数 20 道：每道题各出一次。\n"
                       "加法题只有 4 道，少于平均分到的 10 道。\n"
                       "除法题只有 4 道，少于平均分到的 10 道。");
        WorksheetSettings emptyKind = four;
        // Nine problems over four kinds give an equal share of 2 each. With × and ÷ empty, + and −
        // fill the page.
        emptyKind.smallestFactor = emptyKind.largestFactor = 1; // only × 1 and ÷ 1, left out
        emptyKind.problemCount = 9;
        QTest::newRow("× and ÷ left without problems")
            << emptyKind << QList<int>{-1, -1, 0, 0}
            << QString("乘法题只有 0 道，少于平均分到的 2 道，其余由别的运算补上。\n"
                       "除法题只有 0 道，少于平均分到的 2 道，其余由别的运算补上。");
    }
    void equalShare() {
        QFETCH(WorksheetSettings, settings);
        QFETCH(QList<int>, given);
        QFETCH(QString, notice);
        PressGenerator generator = FixedGenerator(99u);
        const ProblemSpace space(settings);
        QCOMPARE(int(space.kindCount()), int(given.size()));
        for (int page = 0; page < 50; ++page) {
            const Worksheet sheet = DrawWorksheet(settings, generator);
            std::map<Kind, int> counts;
            for (const Problem& p : sheet.problems)
                ++counts[KindOf(p)];
            // fixed adds up the kinds with a set count, and open counts those kinds. others is
            // then the number of kinds left to share the rest of the page.
            int fixed = 0;
            int open = 0;
            for (qsizetype k = 0; k < given.size(); ++k) {
                if (given[k] >= 0) {
                    QCOMPARE(counts[space.kind(std::size_t(k))], given[k]);
                    fixed += given[k];
                    ++open;
                }
            }
            const int others = int(given.size()) - open;
            int least = settings.problemCount, most = 0;
            for (qsizetype k = 0; k < given.size(); ++k) {
                if (given[k] < 0) {
                    least = std::min(least, counts[space.kind(std::size_t(k))]);
                    most = std::max(most, counts[space.kind(std::size_t(k))]);
                }
            }
            // Kinds that share must differ by at most one and fill the page. When every kind has a
            // set count, the page holds their total, capped at the count asked; for "every kind
            // short" that is 4 + 4 = 8.
            if (others > 0) {
                QVERIFY2(most - least <= 1, qPrintable(QString("%1 .. %2").arg(least).arg(most)));
                QCOMPARE(int(sheet.problems.size()), settings.problemCount);
            } else {
                QCOMPARE(int(sheet.problems.size()), std::min(fixed, settings.problemCount));
            }
            QCOMPARE(QString::fromStdString(WorksheetNotice(settings, sheet)), notice);
        }
    }

    // Which kinds get the odd problems is left to chance, each kind alike: 3 kinds, 4 problems.
    void oddProblemsGoToEveryKindAlike() {
        // The defaults with × added give three kinds, so a page of 4 has one kind with 2 problems.
        // Over 6000 pages each kind should get that extra about 2000 times.
        WorksheetSettings settings;
        settings.multiplication = true;
        settings.problemCount = 4;
        PressGenerator generator = FixedGenerator(31u);
        std::map<Kind, int> doubled;
        const int pages = 6000;
        for (int page = 0; page < pages; ++page) {
            std::map<Kind, int> counts;
            for (const Problem& p : DrawWorksheet(settings, generator).problems)
                ++counts[KindOf(p)];
            for (const auto& [kind, count] : counts) {
                if (count == 2)
                    ++doubled[kind];
            }
        }
        // Each of the three kinds must get the extra problem at least once.
        QCOMPARE(int(doubled.size()), 3);
        std::vector<double> observed, expected;
        for (const auto& [kind, count] : doubled) {
            observed.push_back(count);
            expected.push_back(pages / 3.0);
        }
        QVERIFY2(ChiSquare(observed, expected) < Critical(2),
                 QByteArray::number(ChiSquare(observed, expected)));
    }

    // Pages of one problem of each kind: within a kind every problem is equally likely, with
    // carry rules, blanks and remainders cutting the kinds unevenly.
    void equallyLikelyWithinAKind_data() {
        QTest::addColumn<WorksheetSettings>("settings");
        // The page asks for 2 problems, one per kind. The check on allowed.size() makes sure there
        // are exactly as many kinds as problems on a page.
        WorksheetSettings carries = Settings("+*", 0, 14, 20, 2);
        carries.share = Share::Equal;
        carries.carry = DigitRule::Require;
        carries.form = Form::Mixed;
        carries.smallestFactor = 0;
        carries.largestFactor = 3;
        QTest::newRow("+ with a carry, × with 0, both forms") << carries;
        // Here the page of 4 must again match the number of kinds, so every page draws one problem
        // from each.
        WorksheetSettings chains = Settings("+-/3", 0, 9, 12, 4);
        chains.share = Share::Equal;
        chains.borrow = DigitRule::Forbid;
        chains.carry = DigitRule::Require;
        chains.form = Form::Unknown;
        chains.remainder = true;
        chains.smallestFactor = 2;
        chains.largestFactor = 4;
        QTest::newRow("chains, ÷ with a remainder, blanks") << chains;
    }
    void equallyLikelyWithinAKind() {
        QFETCH(WorksheetSettings, settings);
        const auto allowed = Allowed(settings);
        QCOMPARE(int(allowed.size()), settings.problemCount);
        std::size_t most = 0;
        for (const auto& [kind, keys] : allowed)
            most = std::max(most, keys.size());
        // The largest kind gets about 200 draws per problem. Smaller kinds get more, since every
        // page draws one from each.
        const int pages = int(most) * 200;
        std::map<std::string, int> seen;
        PressGenerator generator = FixedGenerator(4243u);
        for (int page = 0; page < pages; ++page) {
            for (const Problem& p : DrawWorksheet(settings, generator).problems)
                ++seen[Key(p)];
        }
        for (const auto& [kind, keys] : allowed) {
            std::vector<double> observed, expected;
            for (const std::string& key : keys) {
                observed.push_back(seen[key]);
                expected.push_back(double(pages) / double(keys.size()));
            }
            const double statistic = ChiSquare(observed, expected);
            QVERIFY2(statistic < Critical(int(keys.size()) - 1),
                     qPrintable(QString::fromUtf8(KindName(kind).data()) + u' ' +
                                QString::number(statistic)));
        }
    }

    // Fewer problems than asked: every one of them is on the page, the page is full, and the
    // window is told why problems repeat.
    void fewerProblemsThanAsked_data() {
        QTest::addColumn<WorksheetSettings>("settings");
        QTest::addColumn<QString>("notice");
        // Over 0..1 with results up to 1, only 0 + 0, 0 + 1 and 1 + 0 remain.
        QTest::newRow("addition within 1")
            << Settings("+", 0, 1, 1, 10)
            << QString("符合设置的题目只有 3 道，少于题数 10 道：每道题都出过一次后才会重复。");
        // 0 + 0, 0 − 0 and 0 × 0 are the 3 problems, since 0 ÷ 0 has divisor 0.
        QTest::newRow("range 0 to 0, every operation")
            << Settings("+-*/", 0, 0, {}, 7)
            << QString("符合设置的题目只有 3 道，少于题数 7 道：每道题都出过一次后才会重复。");
        QTest::newRow("three operands within 1")
            << Settings("+-3", 0, 1, 1, 20)
            << QString("符合设置的题目只有 18 道，少于题数 20 道：每道题都出过一次后才会重复。");
        QTest::newRow("one problem, the most problems")
            << Settings("*", 0, 0, {}, 500)
            << QString("符合设置的题目只有 1 道，少于题数 500 道：每道题都出过一次后才会重复。");
    }
    void fewerProblemsThanAsked() {
        QFETCH(WorksheetSettings, settings);
        QFETCH(QString, notice);
        PressGenerator generator = FixedGenerator(5u);
        const Worksheet sheet = DrawWorksheet(settings, generator);
        // The page is full even though the space is smaller, and the checks below require every
        // problem of the space on it.
        QCOMPARE(int(sheet.problems.size()), settings.problemCount);
        std::set<std::string> onPage;
        for (const Problem& p : sheet.problems)
            onPage.insert(ProblemText(p));
        std::set<std::string> all;
        for (const Problem& p : Enumerate(settings))
            all.insert(ProblemText(p));
        QCOMPARE(onPage, all);
        QCOMPARE(sheet.possible, std::uint64_t(all.size()));
        QCOMPARE(QString::fromStdString(WorksheetNotice(settings, sheet)), notice);
    }

    // Asking for operands: no problem on a page gives another's answer away (13 − 4 = ____
    // beside ____ − 4 = 9), unless the settings hold fewer equations than the page asks for;
    // then every equation is on the page.
    void noProblemGivesAnotherAway_data() {
        QTest::addColumn<WorksheetSettings>("settings");
        QTest::addColumn<int>("pages");
        const auto form = [](WorksheetSettings s, Form f, Share share) {
            s.form = f;
            s.share = share;
            return s;
        };
        WorksheetSettings within20;
        within20.form = Form::Mixed;
        QTest::newRow("mixed within 20, 50 problems") << within20 << 300;
        QTest::newRow("unknown chains within 20")
            << form(Settings("+-3", 1, 20, 20, 100), Form::Unknown, Share::Equal) << 50;
        QTest::newRow("× and ÷ with 0, mixed, all alike")
            << form(Settings("*/", 0, 9, {}, 100), Form::Mixed, Share::Uniform) << 50;
        // The 15 sums within 4 are fewer than the 20 asked, so every equation must be on the page.
        QTest::newRow("fewer equations than the page")
            << form(Settings("+", 0, 4, 4, 20), Form::Mixed, Share::Equal) << 50;
        // The 21 differences within 0..5, each blanked in two places, make 42 problems, just above
        // the 40 asked. The 21 equations still limit what a page can hold without giving an answer
        // away.
        QTest::newRow("uniform, space just above the page")
            << form(Settings("-", 0, 5, 5, 40), Form::Unknown, Share::Uniform) << 50;
    }
    void noProblemGivesAnotherAway() {
        QFETCH(WorksheetSettings, settings);
        QFETCH(int, pages);
        // Problems that differ only in which number is blank share one answer text, so this set
        // counts equations rather than problems.
        std::set<std::string> equations;
        for (const Problem& p : Enumerate(settings))
            equations.insert(AnswerText(p));
        PressGenerator generator = FixedGenerator(2812u);
        for (int page = 0; page < pages; ++page) {
            const Worksheet sheet = DrawWorksheet(settings, generator);
            std::set<std::string> problems, onPage;
            for (const Problem& p : sheet.problems) {
                QVERIFY2(Broken(p, settings).isEmpty(), Key(p).c_str());
                problems.insert(Key(p));
                onPage.insert(AnswerText(p));
            }
            QCOMPARE(problems.size(), sheet.problems.size());
            // A page may share equations only when it holds more problems than there are
            // equations, and then it must hold every equation.
            QCOMPARE(onPage.size(), std::min(sheet.problems.size(), equations.size()));
        }
    }

    // Groups on one sheet: each group keeps its own rules and count, in the order given, and no
    // later group repeats an earlier group's equation while its own space has others; one group
    // is the page DrawWorksheet draws from the same generator.
    void groupsKeepTheirOwnRules_data() {
        QTest::addColumn<std::vector<WorksheetSettings>>("groups");
        QTest::addColumn<bool>("repeats"); // whether a later group must repeat earlier problems
        WorksheetSettings within20 = WorksheetSettings{};
        within20.problemCount = 80;
        WorksheetSettings within100 = WithPreset(WorksheetSettings{}, 4);
        within100.problemCount = 20;
        QTest::newRow("80 within 20, 20 within 100") << std::vector{within20, within100} << false;
        WorksheetSettings tables = WithPreset(WorksheetSettings{}, 6);
        tables.problemCount = 30;
        tables.form = Form::Mixed;
        WorksheetSettings division = WithPreset(WorksheetSettings{}, 8);
        division.problemCount = 30;
        division.form = Form::Unknown;
        QTest::newRow("× then ÷ of the same tables, asked both ways")
            << std::vector{tables, division, within20} << false;
        // + within 0..2 holds 6 problems. Two groups of 6 cannot both avoid the other's equations,
        // so a repeat is required.
        WorksheetSettings tiny = Settings("+", 0, 2, 2, 6);
        QTest::newRow("the same small space twice") << std::vector{tiny, tiny} << true;
        // Two groups of 3 fit into the 6 problems without sharing any.
        WorksheetSettings three = Settings("+", 0, 2, 2, 3);
        QTest::newRow("two groups share a small space") << std::vector{three, three} << false;
        QTest::newRow("one group") << std::vector{within20} << false;
    }
    void groupsKeepTheirOwnRules() {
        QFETCH(std::vector<WorksheetSettings>, groups);
        QFETCH(bool, repeats);
        PressGenerator generator = FixedGenerator(99u);
        for (int page = 0; page < 50; ++page) {
            // again and same get one key, so on even pages a single group can be compared with
            // DrawWorksheet. Odd pages draw from the shared generator instead.
            PressGenerator again = FixedGenerator(1000u + unsigned(page));
            PressGenerator same = FixedGenerator(1000u + unsigned(page));
            const std::vector<Worksheet> drawn = DrawGroups(groups, page % 2 ? generator : again);
            QCOMPARE(drawn.size(), groups.size());
            if (groups.size() == 1 && page % 2 == 0)
                QVERIFY(drawn.front().problems == DrawWorksheet(groups.front(), same).problems);
            const Worksheet sheet = JoinGroups(drawn);
            std::size_t at = 0;
            std::set<std::string> equations;
            bool repeated = false;
            for (std::size_t g = 0; g < groups.size(); ++g) {
                const std::uint64_t possible = ProblemSpace(groups[g]).size();
                const auto asked = std::uint64_t(groups[g].problemCount);
                QCOMPARE(drawn[g].possible, possible);
                // Each group holds the count it asked for, capped by its space.
                QCOMPARE(std::uint64_t(drawn[g].problems.size()), std::min(asked, possible));
                for (const Problem& p : drawn[g].problems) {
                    // JoinGroups must lay the groups' problems end to end in the order of the
                    // groups.
                    QVERIFY(sheet.problems[at++] == p);
                    QVERIFY2(Broken(p, groups[g]).isEmpty(),
                             qPrintable(Broken(p, groups[g]) + u' ' + Key(p).c_str()));
                    // Any equation seen before on the sheet, in this group or an earlier one,
                    // counts as a repeat.
                    repeated = !equations.insert(AnswerText(p)).second || repeated;
                }
            }
            QCOMPARE(at, sheet.problems.size());
            QCOMPARE(repeated, repeats);
        }
    }

    // A later group sharing a space with an earlier one: every page of one problem from each
    // group is two different problems, every such pair equally likely.
    void laterGroupsAreEquallyLikely() {
        const WorksheetSettings one = Settings("+", 0, 2, 2, 1);
        // The 6 problems give 6 × 5 = 30 ordered pairs of different problems, each expected 400
        // times.
        QCOMPARE(int(Enumerate(one).size()), 6);
        const int pages = 30 * 400;
        std::map<std::pair<std::string, std::string>, int> pairs;
        PressGenerator generator = FixedGenerator(4242u);
        for (int i = 0; i < pages; ++i) {
            const std::vector<Worksheet> drawn = DrawGroups({one, one}, generator);
            // Pairs are ordered by group, so (a, b) and (b, a) count as different pairs.
            ++pairs[{Key(drawn[0].problems.at(0)), Key(drawn[1].problems.at(0))}];
        }
        QCOMPARE(int(pairs.size()), 30);
        std::vector<int> counts;
        for (const auto& [pair, count] : pairs) {
            QVERIFY(pair.first != pair.second);
            counts.push_back(count);
        }
        QVERIFY2(ChiSquare(counts, pages) < Critical(29),
                 QByteArray::number(ChiSquare(counts, pages)));
    }

    // What the window says of groups: each group's own notice after its number.
    void groupsNotice() {
        // tiny's space of 6 falls short of 10, while the defaults have plenty. Only the second
        // group therefore gets a notice.
        WorksheetSettings tiny = Settings("+", 0, 2, 2, 10);
        const WorksheetSettings plenty = WorksheetSettings{};
        PressGenerator generator = FixedGenerator(5u);
        const std::vector<WorksheetSettings> groups{plenty, tiny};
        const std::string notice = GroupsNotice(groups, DrawGroups(groups, generator));
        QCOMPARE(QString::fromStdString(notice),
                 QStringLiteral("第 2 组：符合设置的题目只有 6 道，少于题数 10 道：每道题都出过一"
                                "次后才会重复。"));
        QVERIFY(GroupsNotice({plenty}, DrawGroups({plenty}, generator)).empty());
        // CheckGroups gives nothing for valid groups. Otherwise it gives the 0-based index of the
        // first bad group with its fault.
        QVERIFY(!CheckGroups(groups));
        tiny.largestOperand = -1;
        const auto fault = CheckGroups({plenty, tiny});
        QVERIFY(fault && fault->first == 1 && fault->second == SettingsFault::OperandOutOfRange);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DrawGroups({plenty, tiny}, generator));
        // An empty list of groups, or one longer than kMostSheetGroups, throws as well.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DrawGroups({}, generator));
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            DrawGroups(std::vector<WorksheetSettings>(kMostSheetGroups + 1, plenty), generator));
    }

    void nonePossible_data() {
        QTest::addColumn<WorksheetSettings>("settings");
        // Every sum of two operands from 5..10 is at least 10, above the largest result of 9.
        QTest::newRow("sums above the largest result") << Settings("+", 5, 10, 9);
        QTest::newRow("only × 0 and × 1, left out") << [] {
            WorksheetSettings s = Settings("*", 0, 1, {});
            s.noTrivial = true;
            return s;
        }();
        // Every pair of units digits from 5..9 adds to 10 or more, so every sum carries.
        QTest::newRow("no carry where every sum carries") << [] {
            WorksheetSettings s = Settings("+", 5, 9, {});
            s.carry = DigitRule::Forbid;
            return s;
        }();
        QTest::newRow("division with only 0") << Settings("/", 0, 0, {});
        // The only chain is 1 − 1 − 1, and its second step goes below zero.
        QTest::newRow("three operands going below zero") << Settings("-3", 1, 1, {});
        // With results up to 0, the only differences are a − a, which noTrivial refuses.
        QTest::newRow("plain subtraction with the largest result 0") << [] {
            WorksheetSettings s = Settings("-", 0, 20, 0);
            s.noTrivial = true;
            return s;
        }();
        // Operands up to 10 cannot reach a result of 30.
        QTest::newRow("results from 30 within 20") << [] {
            WorksheetSettings s = Settings("+-", 0, 10, {});
            s.smallestResult = 30;
            return s;
        }();
    }
    void nonePossible() {
        QFETCH(WorksheetSettings, settings);
        PressGenerator generator = FixedGenerator(6u);
        const Worksheet sheet = DrawWorksheet(settings, generator);
        QCOMPARE(sheet.possible, std::uint64_t(0));
        QVERIFY(sheet.problems.empty());
        QCOMPARE(QString::fromStdString(WorksheetNotice(settings, sheet)),
                 QString("没有符合设置的题目，请放宽数的范围或得数的上限。"));
    }

    void settingsFaults_data() {
        QTest::addColumn<WorksheetSettings>("settings");
        QTest::addColumn<int>("fault"); // -1: none
        // The fault is stored as an int, so that −1 can stand for no fault.
        const auto f = [](SettingsFault fault) { return int(fault); };
        QTest::newRow("no operation") << Settings("", 1, 20, 20) << f(SettingsFault::NoOperation);
        QTest::newRow("three operands with × only")
            << Settings("*3", 1, 20, 20)
            << f(SettingsFault::ThreeOperandsNeedAdditionOrSubtraction);
        QTest::newRow("operand above 10000")
            << Settings("+", 0, 10001, {}) << f(SettingsFault::OperandOutOfRange);
        QTest::newRow("negative operand")
            << Settings("+", -1, 5, {}) << f(SettingsFault::OperandOutOfRange);
        QTest::newRow("smallest above largest")
            << Settings("+", 6, 5, {}) << f(SettingsFault::SmallestAboveLargest);
        QTest::newRow("negative largest result")
            << Settings("+", 1, 5, -1) << f(SettingsFault::ResultLimitOutOfRange);
        // 10000 × 10000 = 100,000,000 is the highest limit accepted; one above it is a fault. The
        // widest-settings row uses exactly 100,000,000.
        QTest::newRow("largest result above 10000 × 10000")
            << Settings("+", 1, 5, 100'000'001) << f(SettingsFault::ResultLimitOutOfRange);
        QTest::newRow("second operand above 10000") << [] {
            WorksheetSettings s = Settings("+", 1, 5, {});
            s.secondRange = true;
            s.largestSecond = 10001;
            return s;
        }() << f(SettingsFault::SecondOutOfRange);
        QTest::newRow("smallest second operand above the largest") << [] {
            WorksheetSettings s = Settings("+", 1, 5, {});
            s.secondRange = true;
            s.smallestSecond = 6;
            s.largestSecond = 5;
            return s;
        }() << f(SettingsFault::SmallestSecondAboveLargest);
        QTest::newRow("negative smallest result") << [] {
            WorksheetSettings s = Settings("+", 1, 5, {});
            s.smallestResult = -1;
            return s;
        }() << f(SettingsFault::SmallestResultOutOfRange);
        QTest::newRow("smallest result above the largest") << [] {
            WorksheetSettings s = Settings("+", 1, 5, 9);
            s.smallestResult = 10;
            return s;
        }() << f(SettingsFault::SmallestResultAboveLargest);
        QTest::newRow("factor above 10000") << [] {
            WorksheetSettings s = Settings("*", 0, 5, {});
            s.largestFactor = 10001;
            return s;
        }() << f(SettingsFault::FactorOutOfRange);
        QTest::newRow("smallest factor above the largest") << [] {
            WorksheetSettings s = Settings("/", 0, 5, {});
            s.smallestFactor = 6;
            return s;
        }() << f(SettingsFault::SmallestFactorAboveLargest);
        const auto mixed = [](bool add, bool subtract, bool brackets, int largestFactor) {
            WorksheetSettings s = Settings("", 0, 5, {});
            s.multiplyAdd = add;
            s.multiplySubtract = subtract;
            s.brackets = brackets;
            s.largestFactor = largestFactor;
            return s;
        };
        QTest::newRow("乘加 alone") << mixed(true, false, false, 100) << -1;
        QTest::newRow("带括号 alone, factors to 10000") << mixed(false, false, true, 10000) << -1;
        // Factors for 乘加 and 乘减 may go up to 100. 带括号 uses no factors, so 10000 passes there.
        QTest::newRow("乘加 with factors above 100")
            << mixed(true, false, false, 101) << f(SettingsFault::MixedFactorOutOfRange);
        QTest::newRow("乘减 with factors above 100")
            << mixed(false, true, false, 101) << f(SettingsFault::MixedFactorOutOfRange);
        QTest::newRow("no problems")
            << Settings("+", 1, 5, {}, 0) << f(SettingsFault::CountOutOfRange);
        QTest::newRow("501 problems")
            << Settings("+", 1, 5, {}, 501) << f(SettingsFault::CountOutOfRange);
        QTest::newRow("widest settings") << Settings("+-*/3", 0, 10000, 100'000'000, 500) << -1;
        QTest::newRow("narrowest settings") << Settings("/", 0, 0, 0, 1) << -1;
    }
    void settingsFaults() {
        QFETCH(WorksheetSettings, settings);
        QFETCH(int, fault);
        const std::optional<SettingsFault> found = CheckSettings(settings);
        QCOMPARE(found ? int(*found) : -1, fault);
        if (!found)
            return;
        // Every fault has a message. Both ProblemSpace and DrawWorksheet throw on faulty settings,
        // so no page can be drawn from them.
        QVERIFY(!SettingsFaultMessage(*found).empty());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ProblemSpace{settings});
        PressGenerator generator = FixedGenerator(7u);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DrawWorksheet(settings, generator));
    }

    // The texts the page, the clipboard and the printout are made of.
    // 竖式: which problems column arithmetic sets, and how.
    void columnForms_data() {
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QString>("form"); // top, sign, bottom; empty: none
        // The answer is left at 0 because the column form depends only on the operands and the
        // sign.
        const auto two = [](int a, Operator op, int b) {
            Problem p{{a, b, 0}, {op, Operator::Plus}, 2, 0};
            return p;
        };
        QTest::newRow("sum") << two(47, Operator::Plus, 25) << "47 + 25";
        QTest::newRow("difference") << two(503, Operator::Minus, 78) << "503 − 78";
        QTest::newRow("× one digit") << two(36, Operator::Times, 7) << "36 × 7";
        // A one-digit first factor is moved to the bottom, so the longer number sits on top.
        QTest::newRow("one digit ×") << two(7, Operator::Times, 36) << "36 × 7";
        // Neither factor has one digit, so no column form is set.
        QTest::newRow("× two digits") << two(12, Operator::Times, 36) << "";
        QTest::newRow("÷") << two(36, Operator::Divide, 4) << "";
        Problem blank = two(47, Operator::Plus, 25);
        blank.blank = 1;
        QTest::newRow("blank operand") << blank << "";
        Problem chain{{4, 5, 6}, {Operator::Plus, Operator::Plus}, 3, 15};
        QTest::newRow("three numbers") << chain << "";
    }
    void columnForms() {
        QFETCH(Problem, problem);
        QFETCH(QString, form);
        const std::optional<ColumnForm> column = ColumnFormOf(problem);
        QCOMPARE(column.has_value(), !form.isEmpty());
        if (column)
            QCOMPARE(QStringLiteral("%1 %2 %3")
                         .arg(column->top)
                         .arg(QString::fromUtf8(OperatorSymbol(column->op).data()))
                         .arg(column->bottom),
                     form);
        // A list holding a problem that has a column form fits one, and an empty list never does.
        QCOMPARE(FitColumnForm({{problem}}), !form.isEmpty());
        QVERIFY(!FitColumnForm({{}}));
    }

    void texts_data() {
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("missing");
        using O = Operator;
        // Aggregate order: operands, operators, operand count, answer, then withRemainder,
        // remainder and blank. ____ marks the blank, …… comes before the remainder, and the
        // missing text is what fills the blank, with the remainder included when the result is
        // asked for.
        QTest::newRow("+") << Problem{{7, 5, 0}, {O::Plus, O::Plus}, 2, 12} << "7 + 5 = ____"
                           << "7 + 5 = 12"
                           << "12";
        QTest::newRow("×") << Problem{{6, 7, 0}, {O::Times, O::Plus}, 2, 42} << "6 × 7 = ____"
                           << "6 × 7 = 42"
                           << "42";
        QTest::newRow("÷") << Problem{{56, 7, 0}, {O::Divide, O::Plus}, 2, 8} << "56 ÷ 7 = ____"
                           << "56 ÷ 7 = 8"
                           << "8";
        QTest::newRow("three operands")
            << Problem{{12, 4, 3}, {O::Minus, O::Plus}, 3, 11} << "12 − 4 + 3 = ____"
            << "12 − 4 + 3 = 11"
            << "11";
        QTest::newRow("unknown second operand")
            << Problem{{7, 5, 0}, {O::Plus, O::Plus}, 2, 12, false, 0, 1} << "7 + ____ = 12"
            << "7 + 5 = 12"
            << "5";
        QTest::newRow("unknown first operand")
            << Problem{{12, 5, 0}, {O::Minus, O::Plus}, 2, 7, false, 0, 0} << "____ − 5 = 7"
            << "12 − 5 = 7"
            << "12";
        QTest::newRow("remainder")
            << Problem{{17, 5, 0}, {O::Divide, O::Plus}, 2, 3, true, 2, -1} << "17 ÷ 5 = ____……____"
            << "17 ÷ 5 = 3……2"
            << "3……2";
        QTest::newRow("remainder, unknown divisor")
            << Problem{{17, 5, 0}, {O::Divide, O::Plus}, 2, 3, true, 2, 1} << "17 ÷ ____ = 3……2"
            << "17 ÷ 5 = 3……2"
            << "5";
    }
    void texts() {
        QFETCH(Problem, problem);
        QFETCH(QString, text);
        QFETCH(QString, answer);
        QFETCH(QString, missing);
        QCOMPARE(QString::fromStdString(ProblemText(problem)), text);
        QCOMPARE(QString::fromStdString(AnswerText(problem)), answer);
        QCOMPARE(QString::fromStdString(MissingText(problem)), missing);
    }
};

QTEST_MAIN(TestWorksheet)
#include "tst_worksheet.moc"
