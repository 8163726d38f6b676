/*
 * Turns a computed cell's formula into its display text. FormatCellValue packs the cell, the
 * trees, the row range, the column and the page into an array, which CalcFormula hands back to
 * EvalTableAggregate for the names in the formula. A name is either an aggregate keyword, worked
 * out by ComputeColumnAggregate over the main tree's TBCells, or a cell id, looked up by
 * FindCellValueByName. The result returns as text, is read as a number and then formatted. The
 * cell grid and the collected cell values must therefore be filled beforehand.
 */
#include "html/TableCellValues.h"

#include <QSet>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

#include "common/ChineseNum.h"
#include "common/NumberFormat.h"
#include "common/TextCheck.h"
#include "html/HtmlTrace.h"
#include "html/NodeStyle.h"
#include "platform/com/Variant.h"

namespace zvox {

namespace {

using zvo::com::Variant;
using zvo::com::VarType;

// Positions of the context values FormatCellValue hands through the formula evaluator.
enum ContextValue { kCell, kMain, kHead, kFoot, kFirstRow, kLastRow, kColumn, kPageNo, kContextCount };

// Trees travel through the evaluator as their addresses; a missing tree as Null.
Variant trodeValue(const TPRNTrode* node) {
  if (!node) return Variant::null();
  return Variant::fromInteger(VarType::I8, static_cast<int64_t>(reinterpret_cast<intptr_t>(node)));
}

// The Null that stands for a missing tree is no integer, so it comes back as nullptr.
const TPRNTrode* trodeOf(const Variant& v) {
  if (!v.isInteger()) return nullptr;
  return reinterpret_cast<const TPRNTrode*>(static_cast<intptr_t>(v.integerValue()));
}

// These range tests and groupMember rely on the order of TSumData: three groups of six side by
// side, each in the order of the enum below. A kind six places past cttSubCount gives 6 % 6 = 0, a
// count.
bool isPageKind(TSumData k) { return k >= cttSubCount && k <= cttSubDistinctCount; }
bool isRunningKind(TSumData k) { return k >= cttCount && k <= cttDistinctCount; }
bool isAllKind(TSumData k) { return k >= cttAllCount && k <= cttAllDistinctCount; }
bool isAggregateKind(TSumData k) { return k >= cttSubCount && k <= cttAllDistinctCount; }

// The kind within its group of six: count, sum, average, max, min, distinct count.
int groupMember(TSumData k) { return (int(k) - int(cttSubCount)) % 6; }
enum { kCount, kSum, kAverage, kMax, kMin, kDistinct };

bool isCountKind(TSumData k) {
  return isAggregateKind(k) && (groupMember(k) == kCount || groupMember(k) == kDistinct);
}

double numberOf(const QString& text) {
  double v = 0;
  return zvo::com::parseNumber(text, &v) && std::isfinite(v) ? v : 0;
}

// The integer part, held where the formatters can take it.
double integerPart(double v) {
  const double t = std::trunc(v);
  // Slightly below the largest 64-bit integer, so the cast in integerText stays defined. A value
  // of -2.7 becomes -2.
  constexpr double kLimit = 9.2e18;
  return t > kLimit ? kLimit : (t < -kLimit ? -kLimit : t);
}

QString integerText(double v) { return QString::number(static_cast<int64_t>(integerPart(v))); }

// The grid column of row that lines up with the aggregate cell.
int32_t columnOfRow(const TPRNTrode& cell, const TPRNTrode& mainTree, const std::vector<TtableCell>& row,
                    int32_t column) {
  // An explicit column wins if this row has it. Otherwise the cell's own pColID is tried, with the
  // table's left border as tolerance, then the first grid cell enclosing the aggregate cell from
  // left to right. The last resort is column 0, so row must not be empty.
  const auto has = [&](int32_t c) { return c >= 0 && size_t(c) < row.size(); };
  if (column >= 0 && has(column)) return column;
  const int32_t left = cell.ndNodeRect.left, right = cell.ndNodeRect.right;
  const TPRNTrode* table = cell.tableTrode ? cell.tableTrode : &mainTree;
  const int32_t border = table->ndStyleBorderBD.wLeft;
  if (has(cell.pColID)) {
    const TtableCell& g = row[size_t(cell.pColID)];
    if (!g.blIsEmptyCell && g.TrodeRect.left <= left + border && g.TrodeRect.right >= right) return cell.pColID;
  }
  for (size_t c = 0; c < row.size(); ++c)
    if (row[c].TrodeRect.left <= left && row[c].TrodeRect.right >= right) return int32_t(c);
  return has(cell.pColID) ? cell.pColID : 0;
}

// A cell's text as an aggregate reads it: blanks of every width and thousands commas gone.
QString aggregateText(const QString& raw) {
  // Line breaks inside the text survive, because ComputeColumnAggregate later splits at them.
  QString t = raw.trimmed();
  t.remove(QChar(0x3000));
  t = t.trimmed();
  t.remove(QChar(0x00A0));
  t = t.trimmed();
  t.remove(QLatin1Char(','));
  return t;
}

// A text of several lines stands for the sum of its number lines; empty with none.
QString sumOfLines(const QString& text) {
  double sum = 0;
  bool any = false;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString l = line.trimmed();
    if (!IsNumericText(l)) continue;
    sum += numberOf(l);
    any = true;
  }
  return any ? zvo::com::formatNumber(sum) : QString();
}

QString findIn(const TPRNTrode* tree, const QString& name) {
  return tree ? FindCellValueByName(tree, name) : QString();
}

QString evalAggregate(const QString& name, const TVarantArray& values) {
  if (name.trimmed().isEmpty() || values.size() < kContextCount) return {};
  const TPRNTrode* cell = trodeOf(values[kCell]);
  const TPRNTrode* mainTree = trodeOf(values[kMain]);
  const TPRNTrode* headTree = trodeOf(values[kHead]);
  const TPRNTrode* footTree = trodeOf(values[kFoot]);
  const TSumData kind = TDataToSumData(name.toLower(), cttNone);
  if (isAggregateKind(kind)) {
    if (!cell || !mainTree) return {};
    int32_t first = values[kFirstRow].toInt32(), last = values[kLastRow].toInt32();
    const int32_t column = values[kColumn].toInt32(), page = values[kPageNo].toInt32();
    // Running kinds count from the top of the grid, while page kinds keep the first row passed in.
    if (isRunningKind(kind) || isAllKind(kind)) first = 0;
    if (isAllKind(kind)) last = int32_t(mainTree->TBCells.size()) - 1;
    if (kind != cell->ndSumData || cell->ndIsHeadFamily) {
      // Pages count from 1 and the arrays from 0, so page 3 reads entry 2. If the arrays do not
      // reach that far, the rows passed in stay in force.
      const int32_t i = page - 1;
      if (i >= 0 && size_t(i) < mainTree->iToTrIDarry.size()) last = mainTree->iToTrIDarry[size_t(i)];
      if (isPageKind(kind) && i >= 0 && size_t(i) < mainTree->iFromTrIDDarry.size())
        first = mainTree->iFromTrIDDarry[size_t(i)];
    }
    return zvo::com::formatNumber(ComputeColumnAggregate(cell, mainTree, first, last, column, kind));
  }
  // The cell's own tree is searched first. A cell found without a number yields a single blank,
  // which is not empty and so ends the search; the final trim turns it into an empty text.
  QString value = findIn(cell ? cell->rootTrode : nullptr, name);
  for (const TPRNTrode* tree : {headTree, mainTree, footTree})
    if (value.isEmpty()) value = findIn(tree, name);
  return value.trimmed();
}

}  // namespace

QString EvalTableAggregate(const QString& name, const TVarantArray& values) {
  try {
    // Exceptions stop here instead of passing through CalcFormula, and the name then counts as
    // unresolved.
    return evalAggregate(name, values);
  } catch (const std::exception&) {
    zvo::trace::dropped(htmlTrace(), "EvalTableAggregate");
    return {};
  }
}

double ComputeColumnAggregate(const TPRNTrode* cell, const TPRNTrode* mainTree, int32_t firstRow, int32_t lastRow,
                              int32_t column, TSumData kind) {
  if (!cell || !mainTree || firstRow < 0) return 0;
  const TableCells& grid = mainTree->TBCells;
  // A range reaching past the grid gives 0 and is not shortened; one with lastRow before firstRow
  // finds no cells and gives 0 too.
  if (lastRow >= int32_t(grid.size())) return 0;
  double sum = 0, largest = 0, smallest = 0;
  bool anyNumber = false;
  int64_t count = 0, distinct = 0;
  QSet<QString> seen;
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    const std::vector<TtableCell>& row = grid[size_t(r)];
    if (row.empty()) continue;
    const TtableCell& g = row[size_t(columnOfRow(*cell, *mainTree, row, column))];
    QString text = aggregateText(g.strTBCellValue);
    // Placeholders are skipped, so a value spanning several rows or columns counts once.
    if (g.blIsEmptyCell || text.isEmpty()) continue;
    // Computed cells and footer cells stay out, so that totals are not added into other totals.
    if (g.prnTrode && (g.prnTrode->ndSumData != cttNone || g.prnTrode->isTFootChilds)) continue;
    // An aggregate cell with a class takes only cells of exactly that class.
    if (!cell->NDTClass.isEmpty() && cell->NDTClass != g.strTClass) continue;
    // Cells holding words count too: 10, x and 20 give count 3, sum 30 and average 10.
    ++count;
    // Compared as cleaned text: 1,000 and 1000 are the same value, 1.0 and 1 are two.
    if (!seen.contains(text)) {
      seen.insert(text);
      ++distinct;
    }
    if (text.contains(QLatin1Char('\n'))) text = sumOfLines(text);
    if (!IsNumericText(text)) continue;
    const double v = numberOf(text);
    sum += v;
    // Largest and smallest start from the first number met, so negatives have a largest
    // and values of any size a smallest.
    if (!anyNumber || v > largest) largest = v;
    if (!anyNumber || v < smallest) smallest = v;
    anyNumber = true;
  }
  if (!isAggregateKind(kind)) return 0;
  switch (groupMember(kind)) {
    case kCount: return double(count);
    case kSum: return sum;
    case kAverage: return count > 0 ? sum / double(count) : 0;
    case kMax: return anyNumber ? largest : 0;
    case kMin: return anyNumber ? smallest : 0;
    case kDistinct: return double(distinct);
  }
  return 0;
}

QString FindCellValueByName(const TPRNTrode* node, const QString& name) {
  if (!node) return {};
  try {
    // Each child's descendants are searched before the child itself, so of two nested nodes with
    // the same id the inner one wins. The starting node's own id is not tested.
    for (const auto& child : node->Childs) {
      if (!child) continue;
      const QString below = FindCellValueByName(child.get(), name);
      if (!below.isEmpty()) return below;
      if (child->ndNodeId.compare(name, Qt::CaseInsensitive) == 0) {
        QString v = child->strTDataCellValue.trimmed();
        v.remove(QLatin1Char(','));
        return IsNumericText(v) ? v : QStringLiteral(" ");
      }
    }
    return {};
  } catch (const std::exception&) {
    zvo::trace::dropped(htmlTrace(), "FindCellValueByName");
    return QStringLiteral(" ");
  }
}

QString FormatCellValue(const TPRNTrode* cell, const TWEBFormData* webData, int32_t lastRow,
                        const TTablePageInfo& pageInfo) {
  const QString blank = QStringLiteral(" ");
  if (!cell || !webData || !webData->MainTrode) return blank;
  int32_t column = -1;
  const QString index = cell->NDTIndex.trimmed();
  // The attribute counts columns from 1, so 3 becomes grid column 2. Left empty or given as ?, it
  // keeps -1, and the column is found by position.
  if (!index.isEmpty() && index != QLatin1String("?")) {
    bool ok = false;
    const int32_t n = index.toInt(&ok);
    if (!ok) return blank;
    column = n - 1;
  }
  try {
    const TSumData kind = cell->ndSumData;
    QString text;
    if (kind == cttPageNO) {
      text = QString::number(pageInfo.iTablePageNO);
    } else if (kind == cttPageCount) {
      text = QString::number(pageInfo.iTablePageCount);
    } else {
      // The order must match ContextValue, since evalAggregate reads these by position.
      const TVarantArray values{trodeValue(cell),
                                trodeValue(webData->MainTrode.get()),
                                trodeValue(webData->HeadTrode.get()),
                                trodeValue(webData->FootTrode.get()),
                                Variant(pageInfo.iFromTrID),
                                Variant(lastRow),
                                Variant(column),
                                Variant(pageInfo.iTablePageNO)};
      text = CalcFormula(cell->strNDSumData, EvalTableAggregate, values);
    }
    // A text that is not a finite number goes on as 0.
    const double v = numberOf(text);
    const QString format = cell->NDformat.toLower();
    const bool upperMoney = format == QLatin1String("uppermoney");
    const bool chineseNum = format == QLatin1String("chinesenum");
    QString out;
    if (kind == cttPageNO || kind == cttPageCount) {
      if (upperMoney || chineseNum) out = NumToChinese(integerText(v), QString(), upperMoney);
      else out = integerText(v);
    } else if (isCountKind(kind)) {
      if (upperMoney || chineseNum) out = FloatToChinese(integerPart(v), upperMoney);
      else out = FormatFloatText(cell->NDformat.isEmpty() ? QStringLiteral("#") : cell->NDformat, integerPart(v));
    } else {
      // Amounts in Chinese numerals are first brought to two decimals, so further digits never
      // reach FloatToChinese.
      if (upperMoney || chineseNum) out = FloatToChinese(numberOf(FormatFloatText(QStringLiteral("0.00"), v)), upperMoney);
      else out = FormatFloatText(cell->NDformat.isEmpty() ? QStringLiteral("#.######") : cell->NDformat, v);
    }
    // A pattern may leave nothing of a zero; it is then shown as 0, which keeps the result from
    // being empty.
    if (out.isEmpty()) out = v == 0 ? QStringLiteral("0") : blank;
    return out;
  } catch (const std::exception&) {
    zvo::trace::dropped(htmlTrace(), "FormatCellValue");
    return blank;
  }
}

}  // namespace zvox
