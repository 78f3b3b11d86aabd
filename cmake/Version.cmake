# Version data of the programs, generated at build time in place of a
# resource compiled into the executable.
set(QX_PRODUCT_NAME "Quorix Scheduler" CACHE STRING "Product name")
set(QX_COMPANY_NAME "Quorix" CACHE STRING "Company name")
set(QX_LEGAL_COPYRIGHT "Copyright (C) Quorix" CACHE STRING "Legal text")
set(QX_INTERNAL_NAME "QxlSched" CACHE STRING "Internal name")
set(QX_FILE_DESCRIPTION "Quorix Scheduler" CACHE STRING "File description")
# The edition's OEM code; empty for the maker's own edition.
set(QX_PRIVATE_BUILD "" CACHE STRING "Private build text")
set(QX_SPECIAL_BUILD "" CACHE STRING "Special build text")
if(NOT DEFINED QX_BUILD_NUMBER)
  set(QX_BUILD_NUMBER 0)
endif()
# The file version in the comma-separated form of a version resource.
set(QX_FILE_VERSION "${PROJECT_VERSION_MAJOR}, ${PROJECT_VERSION_MINOR}, ${PROJECT_VERSION_PATCH}, ${QX_BUILD_NUMBER}")
set(QX_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${QX_BUILD_NUMBER}")

configure_file(${CMAKE_SOURCE_DIR}/cmake/QxVersion.h.in
               ${CMAKE_BINARY_DIR}/generated/QxVersion.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
