// placeholder, replaced by the drawing kit
