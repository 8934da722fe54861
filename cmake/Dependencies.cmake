# Third-party libraries found through pkg-config, linked into the kit or the application.
# Each block names the feature that needs it.
