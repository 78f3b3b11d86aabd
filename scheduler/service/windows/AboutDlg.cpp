/*
 * Builds a small dialog from nested sizers: two text lines stand between the icon and the button
 * in one row, and an outer sizer adds the margin. Distances go through FromDIP to scale with the
 * display.
 */
#include "scheduler/service/windows/AboutDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace Windows {

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, DialogId, "About kvt", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU)
{
    auto* lines = new wxBoxSizer(wxVERTICAL);
    lines->Add(new wxStaticText(this, wxID_STATIC, "kvt, Version 1.0"), 0, wxBOTTOM, FromDIP(8));
    lines->Add(new wxStaticText(this, wxID_STATIC, "Copyright (C) 2021"));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_STATIC, wxArtProvider::GetBitmap(wxART_EXECUTABLE_FILE, wxART_MESSAGE_BOX)),
             0, wxRIGHT, FromDIP(16));
    row->Add(lines, 1, wxALIGN_CENTER_VERTICAL);
    // The standard id lets wxDialog close itself, so no handler is bound.
    row->Add(new wxButton(this, wxID_OK, "OK"), 0, wxLEFT | wxALIGN_TOP, FromDIP(24));

    auto* frame = new wxBoxSizer(wxVERTICAL);
    frame->Add(row, 1, wxALL | wxEXPAND, FromDIP(12));
    SetSizerAndFit(frame);
    // Comes after the fit, since centring depends on the final size.
    CentreOnParent();
}

}  // namespace Windows
