#pragma once
// What the output bridge needs of the paging library, which builds on this one
// and installs both hooks when the module loads.
#include <functional>
#include <memory>
#include <vector>

#include "PreviewFormIntf.h"
#include "PrintOptionUnit.h"
#include "TypesUnit.h"

class QWidget;

namespace zvox {

class TModiControl;

// A new preview form for the task: its record, paper item and items (borrowed).
using TPreviewFormCreator = std::function<std::unique_ptr<TPreviewFormIntf>(
    QWidget* owner, TZvoRec* rec, TModiControl* paper, const std::vector<TModiControl*>& items)>;
// Page and printer facts of a page printer made for the option, without
// building any page (PageCount 0, FirstPage and LastPage 1).
using TPageFactsMeasurer = std::function<TPrintTaskPageMS(const TPrintOption& option)>;

void SetPreviewFormCreator(TPreviewFormCreator creator);
void SetPageFactsMeasurer(TPageFactsMeasurer measurer);
// Throw std::logic_error while no paging library has installed its hooks.
std::unique_ptr<TPreviewFormIntf> CreatePreviewFormFor(QWidget* owner, TZvoRec* rec, TModiControl* paper,
                                                       const std::vector<TModiControl*>& items);
TPrintTaskPageMS MeasurePageFacts(const TPrintOption& option);

}  // namespace zvox
