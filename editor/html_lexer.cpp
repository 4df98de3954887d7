// filled in by the highlighting work
