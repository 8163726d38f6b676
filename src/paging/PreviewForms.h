#pragma once
// The preview forms of this library, made for the task holder, which cannot
// name them (paging builds on the task). The control owns one and hands it to
// every task holder it makes. Interface thread only.
#include "task/PreviewFormIntf.h"

namespace zvox {

class PreviewForms final : public PreviewFormMaker {
 public:
  std::unique_ptr<TPreviewFormIntf> makePreviewForm(QWidget* owner, TZvoRec* rec, TModiControl* paper,
                                                    const std::vector<TModiControl*>& items) override;
  TPrintTaskPageMS measurePageFacts(const TPrintOption& option) override;
};

}  // namespace zvox
