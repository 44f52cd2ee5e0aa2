// The List button: the entries as an HTML page made from the user's
// templates "ReportOutside.htm" (the page) and "ReportInside.htm" (a row),
// written to "report.htm" and offered for viewing. The report holds every
// entry, whatever a find shows.
#include "afx/WinApp.h"
#include "report/ReportPage.h"
#include "report/TemplateText.h"
#include "storage/SafeFile.h"
#include "ui/MainDlg.h"
#include "ui/ReportFiles.h"

void CMainDlg::OnButtonList() {
    UpdateData(TRUE);
    GenerateReport();
    UpdateData(FALSE);
}

void CMainDlg::GenerateReport() {
    UpdateItemCount();
    const CString page = ReadTextFile(kPageTemplateFile);
    const CString row = ReadTextFile(kRowTemplateFile);
    std::optional<std::string> html = BuildReportPage(m_entries, m_costTotal, page, row);
    if (!html) {
        MessageBox("Halvenor could not build report.htm: it would take more than 1 GB.",
                   "Error Saving File.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The editor fields end showing the bottom entry, the last one reported.
    if (m_entries.Count() > 0) ShowEntryInFields(m_entries.At(m_entries.Count() - 1));

    m_strReportFile = kReportFile;
    if (WriteTextFile(m_strReportFile, *html) != -1) {
        const CString question = "Your Page Has Been Generated.\nYour page was written to:\n" +
                                 m_strReportFile + "\nWould you like to view it?";
        if (AfxMessageBox(question, MB_YESNO) == IDYES)
            ShellExecute(nullptr, "open", m_strReportFile.c_str(), nullptr, nullptr, SW_HIDE);
    }
}

CString CMainDlg::ReadTextFile(const CString& strFileName) {
    std::string content;
    if (!ReadOrCreateFile(strFileName, content)) MessageBox("Error loading file", "Error", MB_OK);
    return FromCrLf(content);
}

// The report is written whole or not at all: a failure leaves the old file.
int CMainDlg::WriteTextFile(const CString& strFileName, const CString& strText) {
    if (!WriteReportFile(strFileName, strText)) {
        MessageBox("Save to File", "Error Saving File.", MB_OK);
        return -1;
    }
    return 1;
}
