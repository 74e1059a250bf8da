#pragma once
// Resource and control ids of the install-folder dialog, shared by its
// template and its procedure.

#define IDD_INSTALL_FOLDER         102
#define IDC_INSTALL_LOCATION_LABEL 101
#define IDC_INSTALL_FOLDERS_LABEL  102
#define IDC_INSTALL_FOLDER_EDIT    103
#define IDC_INSTALL_FOLDER_TREE    104
