#pragma once
// The window contexts the game UI context owns: created, reset and destroyed
// with it, in this order.

void AtnContextCreate ();
void AtnContextReset ();
void AtnContextDestroy ();
void GuildContextCreate ();
void GuildContextReset ();
void GuildContextDestroy ();
void HelpGuideContextCreate ();
void HelpGuideContextReset ();
void HelpGuideContextDestroy ();
void ObContextCreate ();
void ObContextReset ();
void ObContextDestroy ();
void PersonContextCreate ();
void PersonContextReset ();
void PersonContextDestroy ();
