// The fixtures are implemented beside fixtures.h.
