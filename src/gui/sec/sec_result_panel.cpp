/*
 * Shows the ResultList's lines in a list widget next to four tool buttons. Clear empties the list
 * and redraws it, copy puts the report text on the clipboard, save asks for a file name and writes
 * the report, and hide only emits hideRequested. The panel reads the list only inside refresh, so
 * callers must call refresh after the list changes. The save folder starts as the report folder
 * under the program folder, then follows the last file saved, and is kept in the settings under
 * "SaveResult".
 */
#include "sec/sec_result_panel.h"

#include "analysis/result_list.h"
#include "base/common_texts.h"
#include "base/ini_file.h"
#include "base/program_folder.h"
#include "sec/sec_texts.h"
#include "shell/prompt_service.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace rizud {

using sec_ui::qt;

namespace {

QIcon iconFor(const std::string& line, const QStyle* style)
{
    // The first character tells the kind: "(" error, "/" warning, "{" information.
    switch (line.empty() ? ' ' : line.front()) {
    case '(':
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case '/':
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    default:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    }
}

} // namespace

SecResultPanel::SecResultPanel(ResultList& list, QWidget* parent)
    : QGroupBox(qt(sec_ui::ResultGroup), parent), m_list(list)
{
    setObjectName(QStringLiteral("pnResult"));
    m_folder = QString::fromStdString(programFolder()) + QLatin1String(sec_ui::ReportFolder);

    auto* layout = new QHBoxLayout(this);
    m_lines = new QListWidget(this);
    m_lines->setObjectName(QStringLiteral("lbResult"));
    m_lines->setWordWrap(true);
    m_lines->setIconSize(QSize(16, 16));
    m_lines->setTextElideMode(Qt::ElideNone);
    m_lines->setResizeMode(QListView::Adjust);
    layout->addWidget(m_lines, 1);

    auto* buttons = new QVBoxLayout;
    const char* names[] = {"btResultClear", "btResultCopy", "btResultSave", "btResultHide"};
    const char* hints[] = {sec_ui::ClearResultsHint, sec_ui::CopyResultsHint,
                           sec_ui::SaveResultsHint, sec_ui::HideResultsHint};
    const QStyle::StandardPixmap icons[] = {
        QStyle::SP_DialogResetButton, QStyle::SP_FileDialogContentsView,
        QStyle::SP_DialogSaveButton, QStyle::SP_TitleBarCloseButton};
    // The names, hints and icons arrays are indexed together, so m_buttons holds clear, copy, save
    // and hide in that order, which is the order button(index) exposes.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(names[i]));
        b->setIcon(style()->standardIcon(icons[i]));
        b->setToolTip(qt(hints[i]));
        b->setStatusTip(qt(hints[i]));
        buttons->addWidget(b);
        m_buttons[i] = b;
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(m_buttons[0], &QToolButton::clicked, this, [this] {
        m_list.clear();
        refresh();
    });
    connect(m_buttons[1], &QToolButton::clicked, this, &SecResultPanel::copyReport);
    connect(m_buttons[2], &QToolButton::clicked, this, &SecResultPanel::saveReport);
    connect(m_buttons[3], &QToolButton::clicked, this, &SecResultPanel::hideRequested);
}

void SecResultPanel::refresh()
{
    m_lines->clear();
    for (const std::string& line : m_list.lines()) {
        // The four-character prefix only chooses the icon.
        const QString text = QString::fromStdString(line.size() > 4 ? line.substr(4) : line);
        auto* item = new QListWidgetItem(iconFor(line, style()), text, m_lines);
        // Each row is at least 22 pixels high: the larger of the font height and 16, plus 6.
        const int height = std::max(16, fontMetrics().height()) + 6;
        item->setSizeHint(QSize(0, height));
    }
    // The newest line is kept in view after every refresh.
    if (m_lines->count() > 0)
        m_lines->scrollToBottom();
}

QString SecResultPanel::proposedReport() const
{
    const QString name = m_recordingName.isEmpty() ? qt(sec_ui::ReportUntitled)
                                                   : QFileInfo(m_recordingName).completeBaseName();
    return m_folder + name;
}

void SecResultPanel::saveReport()
{
    // The folder is created so the dialog can open inside it; whether mkpath succeeds is not
    // checked.
    QDir().mkpath(m_folder);
    const QString file = prompts().saveFileName(this, proposedReport(), qt(sec_ui::ReportFilter),
                                                QStringLiteral("txt"));
    if (file.isEmpty())
        return;
    // The chosen folder is kept with a trailing slash so proposedReport can append a name to it.
    // It is updated even when writing fails below.
    m_folder = QFileInfo(file).absolutePath() + QLatin1Char('/');
    std::string error;
    if (!m_list.saveReport(file.toStdString(), error))
        prompts().showError(this, qt(common_text::WriteErrorCaption),
                            QString::fromStdString(error));
}

void SecResultPanel::copyReport()
{
    QApplication::clipboard()->setText(QString::fromStdString(m_list.reportText()));
}

void SecResultPanel::readState(const IniFile& store, const char* section)
{
    const std::string folder = store.readString(section, "SaveResult", m_folder.toStdString());
    // A stored folder that is empty or is no longer a directory is ignored, and the default folder
    // stays.
    if (!folder.empty() && QFileInfo(QString::fromStdString(folder)).isDir())
        m_folder = QString::fromStdString(folder);
}

void SecResultPanel::writeState(IniFile& store, const char* section) const
{
    store.writeString(section, "SaveResult", m_folder.toStdString());
}

} // namespace rizud
