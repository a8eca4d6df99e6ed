/*
 * Lets the user edit a copy of an editor's settings in a modal box and writes them back only when
 * the box is accepted. The constructor reads the editor into the widgets and into Form::values;
 * the colour buttons change only that copy, and apply() pushes all of it to the editor. Run() ties
 * these steps together, so Cancel leaves the editor as it was.
 */
#include "editor_properties.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <array>

#include "velbric/editor_control.h"
#include "velbric/text.h"

namespace velbric {

namespace {
// The texts of the colour items, one after the other in the string tables.
constexpr int kTextFirstColour = 9031;
}  // namespace

// The widgets belong to the dialog as its children; Form only points to them. values holds one
// colour per list row, packed with red in the low byte, or -1 where no colour is set.
class EditorProperties::Form {
 public:
  QFontComboBox* font;
  QDoubleSpinBox* size;
  QCheckBox *bold, *italic, *numbering, *tips, *bounds, *margin;
  QSpinBox* first;
  QListWidget* colours;
  std::array<long, EditorControl::kColourCount> values{};
  bool fontChosen = false;  // the user picked a font in the list
};

EditorProperties::EditorProperties(EditorControl* editor) : QDialog(editor), editor_(editor), form_(new Form) {
  setWindowTitle(LoadText(9012));
  auto* f = form_;
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  f->font = new QFontComboBox(this);
  f->font->setCurrentFont(editor->Font());
  // Connected after setCurrentFont, so that filling in the editor's own font does not count as the
  // user's choice.
  connect(f->font, &QFontComboBox::currentFontChanged, this, [f] { f->fontChosen = true; });
  f->size = new QDoubleSpinBox(this);
  f->size->setRange(4, 72);
  f->size->setDecimals(2);
  f->size->setValue(editor->Font().pointSizeF());
  f->bold = new QCheckBox(LoadText(9013), this);
  f->bold->setChecked(editor->Font().bold());
  f->italic = new QCheckBox(LoadText(9014), this);
  f->italic->setChecked(editor->Font().italic());
  f->numbering = new QCheckBox(LoadText(9015), this);
  f->numbering->setChecked(editor->NumberingOn());
  f->first = new QSpinBox(this);
  // The range must come before the value: a spin box starts out with 0 to 99 and would cut a first
  // number of 1000 down to 99.
  f->first->setRange(EditorControl::kNumberingFirstMin, EditorControl::kNumberingFirstMax);
  f->first->setValue(editor->NumberingFirst());
  f->tips = new QCheckBox(LoadText(9016), this);
  f->tips->setChecked(editor->LineTipsOn());
  f->bounds = new QCheckBox(LoadText(9017), this);
  f->bounds->setChecked(editor->SelectionBoundsOn());
  f->margin = new QCheckBox(LoadText(9018), this);
  f->margin->setChecked(editor->MarginVisible());
  form->addRow(LoadText(9019), f->font);
  form->addRow(LoadText(9020), f->size);
  form->addRow(f->bold, f->italic);
  form->addRow(f->numbering, f->first);
  form->addRow(f->tips, f->bounds);
  form->addRow(f->margin);
  layout->addLayout(form);
  f->colours = new QListWidget(this);
  // The row number is the colour number in values and in the editor, so the list must stay in this
  // order. Colour 14 takes text 9045.
  for (int i = 0; i < EditorControl::kColourCount; ++i) {
    f->values[static_cast<std::size_t>(i)] = editor->GetColour(i);
    f->colours->addItem(LoadText(kTextFirstColour + i));
  }
  layout->addWidget(f->colours);
  auto* pick = new QPushButton(LoadText(9021), this);
  auto* reset = new QPushButton(LoadText(9022), this);
  layout->addWidget(pick);
  layout->addWidget(reset);
  connect(pick, &QPushButton::clicked, this, [this] {
    const int row = form_->colours->currentRow();
    if (row < 0) return;
    const long v = form_->values[static_cast<std::size_t>(row)];
    // Unpacks red, green and blue from the low byte up: 32896 is 128 + 256 * 128, so red 128,
    // green 128, blue 0. A negative value has no colour to show, and the picker starts at white.
    const QColor initial = v < 0 ? Qt::white : QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    const QColor c = QColorDialog::getColor(initial, this);
    // A cancelled picker returns an invalid colour, and the stored value stays.
    if (c.isValid()) form_->values[static_cast<std::size_t>(row)] = c.red() + 256L * c.green() + 65536L * c.blue();
  });
  connect(reset, &QPushButton::clicked, this, [this] {
    const int row = form_->colours->currentRow();
    if (row >= 0) form_->values[static_cast<std::size_t>(row)] = -1;
  });
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  box->button(QDialogButtonBox::Ok)->setText(LoadText(11));
  box->button(QDialogButtonBox::Cancel)->setText(LoadText(12));
  layout->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Frees only the struct; the widgets go afterwards, when the QWidget base destroys its children.
EditorProperties::~EditorProperties() { delete form_; }

void EditorProperties::apply() {
  // The editor's font with what the box shows; its name changes only when the user picked
  // another font (the list shows the font the system gives for the name, not the name).
  QFont font = editor_->Font();
  if (form_->fontChosen) font.setFamily(form_->font->currentFont().family());
  font.setPointSizeF(form_->size->value());
  font.setBold(form_->bold->isChecked());
  font.setItalic(form_->italic->isChecked());
  editor_->setEditorFont(font);
  editor_->setNumberingOn(form_->numbering->isChecked());
  editor_->setNumberingFirst(form_->first->value());
  editor_->setLineTipsOn(form_->tips->isChecked());
  editor_->setSelectionBoundsOn(form_->bounds->isChecked());
  editor_->setMarginVisible(form_->margin->isChecked());
  // Every colour is written, changed or not, so a -1 stored by the reset button reaches the editor
  // too.
  for (int i = 0; i < EditorControl::kColourCount; ++i) editor_->SetColour(i, form_->values[static_cast<std::size_t>(i)]);
}

bool EditorProperties::Run(EditorControl* editor) {
  EditorProperties dlg(editor);
  if (dlg.exec() != QDialog::Accepted) return false;
  dlg.apply();
  return true;
}

}  // namespace velbric
