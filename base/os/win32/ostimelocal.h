#pragma once
// The TimeGetLocaleFormat flags of a format in the system's notation ("HH:mm:ss").
unsigned TimeFormatFlags (const wchar_t format[]);
