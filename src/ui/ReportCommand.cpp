// The List button: the entries as an HTML page made from the user's
// templates "ReportOutside.htm" (the page) and "ReportInside.htm" (a row),
// written to "report.htm" and offered for viewing. The report holds every
// entry, whatever a find shows.
#include <optional>
#include <utility>

#include "afx/WinApp.h"
#include "report/ReportPage.h"
#include "report/TemplateText.h"
#include "ui/MainDlg.h"
#include "ui/ReportFiles.h"

void CMainDlg::OnButtonList() {
    UpdateData(TRUE);
    GenerateReport();
    UpdateData(FALSE);
}

void CMainDlg::GenerateReport() {
    UpdateItemCount();
    const std::optional<CString> page = ReadTextFile(kPageTemplateFile);
    if (!page) return;
    const std::optional<CString> row = ReadTextFile(kRowTemplateFile);
    if (!row) return;
    const ReportPageWriter html(RowsOf(m_entries), m_costTotal, *page, *row);
    if (!html.FitsIn()) {
        MessageBox("Halvenor could not build report.htm: it would take more than 1 GB.",
                   "Error Saving File.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The editor fields end showing the bottom entry, the last one reported.
    if (m_entries.Count() > 0) ShowEntryInFields(m_entries.At(m_entries.Count() - 1));

    m_strReportFile = kReportFile;
    if (WriteTextFile(m_strReportFile, html) != -1) {
        const CString question = "Your Page Has Been Generated.\nYour page was written to:\n" +
                                 m_strReportFile + "\nWould you like to view it?";
        if (AfxMessageBox(question, MB_YESNO) == IDYES)
            ShellExecute(nullptr, "open", m_strReportFile.c_str(), nullptr, nullptr, SW_HIDE);
    }
}

// A template that cannot be opened or created counts as empty; one that
// is no regular file, too large or another user's link is refused, and
// then no report is written.
std::optional<CString> CMainDlg::ReadTextFile(const CString& strFileName) {
    TemplateRead read = ReadTemplateFile(strFileName.c_str());
    if (read.problem == ReadProblem::CannotOpen) MessageBox("Error loading file", "Error", MB_OK);
    const std::string refused = TemplateRefusal(read);
    if (refused.empty()) return std::move(read.text);
    MessageBox(strFileName + " is " + refused + ". It was not read, and " + kReportFile +
                   " was left as it was.",
               "Halvenor", MB_OK | MB_ICONEXCLAMATION);
    return std::nullopt;
}

// The report is written whole or not at all: a failure leaves the old file.
int CMainDlg::WriteTextFile(const CString& strFileName, const ReportPageWriter& page) {
    if (!WriteReportFile(strFileName, page)) {
        MessageBox("Save to File", "Error Saving File.", MB_OK);
        return -1;
    }
    return 1;
}
