#pragma once
// The About window and the About card.

// Closes the About window at shut-down.
void AppAboutShutdown();
