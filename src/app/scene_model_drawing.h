// Draws the scene model that --model names, lit, each group in its material's diffuse colour or
// its diffuse texture.
#pragma once

// Decodes and uploads the materials' diffuse textures; once, after the window opens. A texture
// that does not load leaves its group in the diffuse colour, with a warning on standard error.
void loadSceneTextures();

// Draws the scene in the data's coordinates through the current modelview (the caller puts the
// data's world in place); nothing without a scene.
void drawSceneModel();
