#pragma once
// A title template's layers copied onto the preview document: the text and picture layers a title
// is made of become layers of their own there.
class TVyqLayer;
class TVyqPage;

// Made: a new layer on Target with Source's look and place, a copy of a text or picture layer; null
// for other kinds. The copy keeps its proportion flag off while it is made. A failure while copying
// leaves the layer made so far on Target, in Made, and passes on.
void CopyTitleLayer(TVyqLayer &Source, TVyqPage &Target, TVyqLayer *&Made);
