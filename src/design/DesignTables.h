#pragma once
// The design window's fixed texts and tables: captions and hints in the three
// interface languages, the insert entries, the lock and role texts of the
// status bar, the barcode types of the type box and the tool groups that the
// tool-enable text switches.
#include <QString>
#include <vector>

#include "common/TypesUnit.h"

namespace zvox::design {

// What a caption row sets on its component.
enum class TextProperty { Caption, Hint, Title };

// One text of a component in simplified Chinese, English and traditional Chinese.
struct CaptionRow {
  const char* component;
  TextProperty property;
  const char16_t* simplified;
  const char16_t* english;
  const char16_t* traditional;
};

// Every caption, hint and title the window sets by language.
const std::vector<CaptionRow>& CaptionTable();
// The row's text in a language group (0 simplified, 1 English, 2 traditional).
QString CaptionText(const CaptionRow& row, int group);

// The entries of the insert menu, in menu order.
enum class InsertKind { Text, Html, Table, Url, TableUrl, Image, Rect, SolidRect, Ellipse, SolidEllipse,
                        UpLine, DownLine, BarCode, Chart };
struct InsertEntry {
  const char* component;
  InsertKind kind;
  const char* group;  // the submenu's component, or nullptr for the menu itself
  TPRNClassType classType;
  TPRNShapeType shapeType;  // for shapes
  int width, height;        // display pixels
};
const std::vector<InsertEntry>& InsertTable();

// The texts of an insert entry live in CaptionTable() under the entry's component.
// The demonstration contents of newly inserted items (lines separated by CR).
QString DemoHtmlContent();
QString DemoTableContent();
QString DemoImageContent();

// The status text of an item's two position locks and its page role.
QString LockText(TPRNHorzOrient horz, TPRNVertOrient vert, int group);
QString RoleSuffix(TPRNPageType role, TPRNVertOrient vert, int group);

// The barcode type box, in type-number order.
const std::vector<QString>& BarCodeTypeNames();

// The tool groups of the tool-enable text, one row per position (1 to 14).
enum class ToolGroup { Move, Color, Font, Size, Angle, Style, PenStyle, Align, Delete, Header, Footer, PosLock,
                       PageRole, CloseButton };
struct ToolGroupRow {
  ToolGroup group;
  int position;          // 1-based position in the text
  char defaultChar;      // the character of the default text
  bool onInDesign;       // the design window counts the position as "1"
  const char* controls;  // the components the position switches, blank-separated
};
const std::vector<ToolGroupRow>& ToolGroupTable();

// The position of the tool-enable text: on when its character is not "0" or in design mode.
bool PositionOn(const QString& enabless, int position, bool design);

}  // namespace zvox::design
