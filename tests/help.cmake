# help text tests
