#pragma once
// A task for the page builder tests and benchmark: a 700 x 1000 pixel paper and items placed on it.
#include <QImage>
#include <memory>
#include <vector>

#include "platform/emf/MetafilePlayer.h"
#include "platform/gdi/PainterCanvas.h"
#include "paging/PrevStringFormUnit.h"
#include "common/SetupFolder.h"
#include "support/InkProbes.h"

namespace zvox::test {

struct BuilderTask {
  std::unique_ptr<TZvoRec> rec = std::make_unique<TZvoRec>(nullptr);
  TModiControl paper{nullptr};
  std::vector<std::unique_ptr<TModiControl>> items;
  TPrevStringForm form{rec.get()};

  BuilderTask() {
    paper.SetBounds(0, 0, 700, 1000);
    paper.Seti10Width(7000);
    paper.Seti10Height(10000);
    form.PrwPapercon = &paper;
  }

  // An item of a kind at (l, t, w, h) display pixels, in the builder's list.
  TModiControl* Add(TPRNClassType kind, int l, int t, int w, int h, TPRNPageType type) {
    auto m = std::make_unique<TModiControl>(rec.get());
    m->SetObjectType(kind);
    m->SetBounds(l, t, w, h);
    m->Seti10Left(l * 10);
    m->Seti10Top(t * 10);
    m->Seti10Width(w * 10);
    m->Seti10Height(h * 10);
    m->SetptPageType(type);
    m->PaperItem = &paper;
    form.PrwItems.push_back(m.get());
    items.push_back(std::move(m));
    return items.back().get();
  }

  // A black text item on page `page` (from 1) at (l, t, w, h), its font
  // fontHeight pixels high.
  TModiControl* PageText(int page, const QString& text, int l, int t, int w, int h, int fontHeight) {
    TModiControl* m = Add(cdtText, l, t, w, h, cptPageData);
    TRichMemoEdit* e = m->TextControl();
    e->Text = text;
    e->FontName = QStringLiteral("Arial");
    e->FontHeight = -fontHeight;
    e->FontColor = 0;
    m->intBeginPage = page - 1;
    return m;
  }

  // Opens the layout file `name` as the task's.
  void OpenLayoutFile(const QString& name) {
    rec->SData.strIniFileName = name;
    rec->SData.theINIFile = OpenIniFile(name);
  }

  // A black solid rectangle.
  TModiControl* Shape(int l, int t, int w, int h, TPRNPageType type = cptPageData) {
    TModiControl* m = Add(cdtShape, l, t, w, h, type);
    m->ShapeControl()->Shape.SetShapeType(cstSolidRect);
    m->ShapeControl()->Shape.Pen.Color = 0;
    return m;
  }
};

// A stored page replayed at 1/shrink of its device size.
inline QImage ReplayPage(TZVPrinter& p, int page, int shrink) {
  auto mf = p.GetPage(page);
  if (!mf) return {};
  QImage img = zvo::test::whiteImage(mf->Width() / shrink, mf->Height() / shrink);
  zvo::gdi::PainterCanvas c(img);
  zvo::emf::playMetafile(mf->Metafile(), c, zvo::gdi::Rect{0, 0, img.width(), img.height()});
  return img;
}

}  // namespace zvox::test
