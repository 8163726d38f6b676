// The property dialog's URL/HTML tab: the address or the code of a web item,
// applied at OK, and the editor's file and clipboard entries.
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTabWidget>

#include "common/Messages.h"
#include "common/WaitingUnit.h"
#include "design/DesignTrace.h"
#include "design/DesignWindow.h"
#include "design/PropertyDialog.h"
#include "platform/trace/Trace.h"

namespace zvox::design {

namespace {

// Both editors hold at most this many characters.
constexpr qsizetype kEditorLimit = 40000000;

// Text of fewer than four characters is compared whole and fails, so an empty string is no prefix.
// "url:page.htm" and "URL:page.htm" both pass.
bool isUrlPrefix(const QString& text) { return text.left(4).compare(QLatin1String("url:"), Qt::CaseInsensitive) == 0; }

// Cuts an editor's text back to the limit; the cursor ends at the cut.
void keepWithinLimit(QPlainTextEdit* editor) {
  // The document counts its closing paragraph mark as a character, so an empty one reports 1. The
  // removal below fires textChanged again, but that nested call finds the text at the limit and
  // returns here.
  if (editor->document()->characterCount() - 1 <= kEditorLimit) return;
  QTextCursor c(editor->document());
  c.setPosition(int(kEditorLimit));
  c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  c.removeSelectedText();
}

}  // namespace

// Builds the tab and its context menu, then connects them. RichEditText must already exist,
// because its length limit is connected here as well.
void TSetPropertyStyleForm::createHtml() {
  TabSheetHTML = new QWidget;
  TabSheetHTML->setObjectName(QStringLiteral("TabSheetHTML"));
  PageControl1->addTab(TabSheetHTML, QString());
  auto* g = new QGridLayout(TabSheetHTML);
  LabelURL = new QLabel(QStringLiteral("URL:"), TabSheetHTML);
  LabelURL->setObjectName(QStringLiteral("LabelURL"));
  EditURL = new QLineEdit(TabSheetHTML);
  EditURL->setObjectName(QStringLiteral("EditURL"));
  LabelHTML = new QLabel(QStringLiteral("HTML:"), TabSheetHTML);
  LabelHTML->setObjectName(QStringLiteral("LabelHTML"));
  CheckBoxHTMLwrap = new QCheckBox(QStringLiteral("Wrap"), TabSheetHTML);
  CheckBoxHTMLwrap->setObjectName(QStringLiteral("CheckBoxHTMLwrap"));
  RichEditHTML = new QPlainTextEdit(TabSheetHTML);
  RichEditHTML->setObjectName(QStringLiteral("RichEditHTML"));
  // No wrapping and a permanent horizontal bar match the unticked wrap box. CheckBoxHTMLwrapClick
  // changes both together.
  RichEditHTML->setLineWrapMode(QPlainTextEdit::NoWrap);
  RichEditHTML->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEditHTML->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // With this policy Qt sends customContextMenuRequested and doesn't open the editor's built-in
  // menu; the connection further down opens PopupMenuHTML instead.
  RichEditHTML->setContextMenuPolicy(Qt::CustomContextMenu);
  g->addWidget(LabelURL, 0, 0);
  g->addWidget(EditURL, 0, 1, 1, 2);
  g->addWidget(LabelHTML, 1, 0);
  g->addWidget(CheckBoxHTMLwrap, 1, 2, Qt::AlignRight);
  g->addWidget(RichEditHTML, 2, 0, 1, 3);

  PopupMenuHTML = new QMenu(this);
  PopupMenuHTML->setObjectName(QStringLiteral("PopupMenuHTML"));
  // The entries start without text. Their captions are in PropertyCaptionTable under these object
  // names.
  auto entry = [this](const char* name) {
    QAction* a = PopupMenuHTML->addAction(QString());
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  loadHTML1 = entry("loadHTML1");
  SelectaIMGFilePath1 = entry("SelectaIMGFilePath1");
  HTMLsaveAsFile1 = entry("HTMLsaveAsFile1");
  for (QAction* a : {loadHTML1, SelectaIMGFilePath1, HTMLsaveAsFile1})
    connect(a, &QAction::triggered, this, [this, a] { loadHTML1Click(a); });
  PopupMenuHTML->addSeparator();
  // The position of a label is the number NCutClick switches on, so the two orders must stay the
  // same: "Paste" is 2 and "Undo", at 5, is its default case.
  const char* const clipboard[] = {"Cut", "Copy", "Paste", "Delete", "Select All", "Undo"};
  for (int i = 0; i < 6; ++i) {
    QAction* a = PopupMenuHTML->addAction(QString::fromLatin1(clipboard[i]));
    a->setObjectName(QStringLiteral("NCut") + QString::number(i));
    connect(a, &QAction::triggered, this, [this, i] { NCutClick(i); });
  }
  connect(RichEditHTML, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenuHTML->popup(RichEditHTML->mapToGlobal(p)); });
  connect(EditURL, &QLineEdit::textChanged, this, [this] { EditURLChange(EditURL); });
  // The text is cut first and then marked as edited. The mark is set on the widget passed, so
  // address and code are tracked apart.
  connect(RichEditHTML, &QPlainTextEdit::textChanged, this, [this] {
    keepWithinLimit(RichEditHTML);
    EditURLChange(RichEditHTML);
  });
  connect(RichEditText, &QPlainTextEdit::textChanged, this, [this] { keepWithinLimit(RichEditText); });
  connect(CheckBoxHTMLwrap, &QCheckBox::clicked, this, [this] { CheckBoxHTMLwrapClick(CheckBoxHTMLwrap); });
}

// Fills the tab and records strOldURL and strOldHTML, which keepEdits later compares with. An item
// whose content is an address uses EditURL; for the others the content goes into the HTML editor.
void TSetPropertyStyleForm::loadHtml() {
  TModiControl* m = curMCon;
  const TPRNClassType kind = m->ObjectType();
  const bool web = kind == cdtHtml || kind == cdtHtmText || kind == cdtUrl || kind == cdtTable || kind == cdtTBUrl ||
                   kind == cdtImage || kind == cdtChart;
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheetHTML), web);
  const bool url = kind == cdtUrl || kind == cdtTBUrl || m->blURLContent;
  LabelURL->setEnabled(url);
  EditURL->setEnabled(url);
  if (url) {
    strOldURL = m->strContent();
    // The prefix is moved out of the text and into the hint: "URL:page.htm" shows as "page.htm"
    // with the hint "URL:". strOldURL is cut as well, so that it compares equal to an untouched
    // field.
    if (m->blURLContent && isUrlPrefix(strOldURL)) {
      setHint(EditURL, strOldURL.left(4));
      strOldURL = strOldURL.mid(4);
    } else {
      setHint(EditURL, QString());
    }
    EditURL->setText(strOldURL);
    // An address item may also carry the code of its document. When that is empty, the editor and
    // strOldHTML stay as they are.
    if (!m->WEBFormData.strDocumentHTML.isEmpty()) {
      strOldHTML = m->WEBFormData.strDocumentHTML;
      RichEditHTML->setPlainText(strOldHTML);
    }
  } else {
    strOldHTML = m->strContent();
    RichEditHTML->setPlainText(strOldHTML);
  }
  // Cleared last, since filling the fields can fire textChanged. From here on the marks stand for
  // changes made after loading.
  EditURL->setProperty("Edited", false);
  RichEditHTML->setProperty("Edited", false);
}

void TSetPropertyStyleForm::EditURLChange(QObject* sender) {
  if (!blShown) return;
  sender->setProperty("Edited", true);
}

// Serves the wrap boxes of both editors, told apart by the sender. Only the HTML editor's choice
// is stored in curSetupForm.
void TSetPropertyStyleForm::CheckBoxHTMLwrapClick(QObject* sender) {
  const bool html = sender == CheckBoxHTMLwrap;
  QPlainTextEdit* editor = html ? RichEditHTML : RichEditText;
  const bool wrap = (html ? CheckBoxHTMLwrap : CheckBoxTextWrap)->isChecked();
  editor->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  editor->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
  if (html) curSetupForm->blSetPropertyStyleForm_CheckBoxTextWrap = wrap;
}

void TSetPropertyStyleForm::loadHTML1Click(QObject* sender) {
  try {
    // The file dialogs belong to this dialog.
    TNormalForm form(this);
    form.ZvoWait = curSetupForm->ZvoMain;
    if (sender == loadHTML1) {
      const QString name = form.getFileNameByDialog(true, QStringLiteral("*.htm;*.html;*.mht"));
      QFile f(name);
      if (!name.isEmpty() && QFileInfo(name).isFile() && f.open(QIODevice::ReadOnly)) {
        QStringDecoder decode(QStringDecoder::Utf8);
        // A UTF-8 character takes at most four bytes, so reading 4 * 40000000 = 160000000 bytes is
        // enough to fill the editor. Most text needs fewer bytes per character and can decode to
        // more than the limit, hence the cut on the next line.
        QString text = decode(f.read(kEditorLimit * 4));
        if (text.size() > kEditorLimit) text.truncate(kEditorLimit);
        RichEditHTML->setPlainText(text);
        // Loading is an edit, whether or not the dialog has finished loading the item.
        RichEditHTML->setProperty("Edited", true);
      }
    } else if (sender == SelectaIMGFilePath1) {
      const QString name = form.getFileNameByDialog(true, QStringLiteral(".jpg;.bmp;.jpeg;.gif;.png;ico;.emf;.wmf"));
      if (!name.isEmpty() && QFileInfo(name).isFile()) {
        // The path replaces the editor's whole text; it is not inserted at the cursor.
        RichEditHTML->setPlainText(name);
        RichEditHTML->setProperty("Edited", true);
      }
    } else if (sender == HTMLsaveAsFile1) {
      const QString name = form.getFileNameByDialog(false, QStringLiteral("NewFile.html"));
      if (!name.isEmpty()) {
        // QSaveFile writes to a temporary file and replaces the target at commit, so a failed save
        // leaves an existing file as it was.
        QSaveFile f(name);
        QString lines = RichEditHTML->toPlainText();
        // The editor separates lines with a bare line feed. Each becomes CR LF and the last line
        // gets one too, so "a\nb" is saved as "a\r\nb\r\n", while empty text gives an empty file.
        lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        if (!lines.isEmpty()) lines += QLatin1String("\r\n");
        // The steps stop at the first failure, so nothing is committed after a failed write and
        // errorString tells of the step that failed.
        if (!f.open(QIODevice::WriteOnly) || f.write(lines.toUtf8()) < 0 || !f.commit())
          ShowWarning(QStringLiteral("WriteFile Error：") + f.errorString());
      }
    }
  } catch (...) {
    zvo::trace::dropped(designTrace(), "TSetPropertyStyleForm::loadHTML1Click");
  }
  // Brings this dialog back to the front after the file dialog, also when an exception was caught.
  raise();
  activateWindow();
}

void TSetPropertyStyleForm::NCutClick(int which) {
  switch (which) {
    case 0: RichEditHTML->cut(); break;
    case 1: RichEditHTML->copy(); break;
    case 2: RichEditHTML->paste(); break;
    // textCursor() returns a copy, but its removal acts on the shared document. The clipboard is
    // not touched.
    case 3: RichEditHTML->textCursor().removeSelectedText(); break;
    case 4: RichEditHTML->selectAll(); break;
    default: RichEditHTML->undo(); break;
  }
}

// Writes the page lists and the web content to the item. It depends on the enabled states,
// "Edited" marks and old texts that loadHtml left behind.
void TSetPropertyStyleForm::keepEdits() {
  TModiControl* m = curMCon;
  TPSetupForm* holder = curSetupForm->holder;
  if (EditPageIndex->isEnabled()) m->strPageIndex = EditPageIndex->text().trimmed();
  if (EditPageUnIndex->isEnabled()) m->strPageUnIndex = EditPageUnIndex->text().trimmed();
  // For an item without the HTML tab only the page lists are taken over.
  if (!PageControl1->isTabVisible(PageControl1->indexOf(TabSheetHTML))) return;
  if (EditURL->isEnabled()) {
    const QString url = EditURL->text();
    // While EditURL is enabled, the address decides: if it was not changed, the content stays as
    // it is, even when the HTML editor was edited. Letter case doesn't count as a change.
    if (!EditURL->property("Edited").toBool() || url.compare(strOldURL, Qt::CaseInsensitive) == 0) return;
    // With blURLContent set, a blank address turns the item over to the editor's code. Otherwise
    // the prefix that loadHtml removed is put back, so "page.htm" is stored as "URL:page.htm", and
    // one typed by the user is not doubled. Other address items store the text as typed.
    if (m->blURLContent && url.trimmed().isEmpty()) m->SetstrContent(RichEditHTML->toPlainText());
    else if (m->blURLContent && !isUrlPrefix(url)) m->SetstrContent(QStringLiteral("URL:") + url);
    else m->SetstrContent(url);
    holder->repHtmControl(m);
  } else if (RichEditHTML->property("Edited").toBool()) {
    m->SetstrContent(RichEditHTML->toPlainText());
    // The content is read back from the item for the comparison, so an edit that was undone by
    // hand doesn't call repHtmControl.
    if (m->strContent() != strOldHTML) holder->repHtmControl(m);
  }
  redrawItem();
}

}  // namespace zvox::design
