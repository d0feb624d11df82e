// placeholder, replaced by the screen's code
