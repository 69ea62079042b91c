// Keeps the show library non-empty while its areas are added.
