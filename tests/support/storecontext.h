#pragma once

class LogbookStore;
class SessionStore;
class WindowContext;

// A window's context for a view model's test that has no window: around the store the test made
// itself, with the window's other parts made on the fakes (in-memory preferences and secrets, no
// speech, sound or network, a temporary folder). It lasts as long as the store it was made for;
// asking again for the same store gives the same context.
WindowContext *contextOf(SessionStore &store);
// For a model that reads only the Logbook store: a session store on the fakes beside it.
WindowContext *contextOf(LogbookStore &logbook);
